#!/usr/bin/env python3
"""The page's list of the program's languages, languages.js, written from
the one list in src/simulation/languages.h (kLanguages): each language's
code and its own name, the first the original's and the default.

Usage: languages_js.py LANGUAGES_H OUTPUT
"""
import json
import re
import sys

LINE = re.compile(r'^\s*\{Language::(k\w+), "([a-z]+)", "([^"\\]+)"\},\s*$', re.MULTILINE)


def fail(message):
    sys.exit('languages_js.py: ' + message)


def languages(header):
    """[(code, name)] in the order of the lines, which must be the order of
    the Language enumerators."""
    enum = re.search(r'enum class Language \{([^}]*)\}', header)
    if not enum:
        fail('no enum class Language')
    enumerators = [name.strip() for name in enum.group(1).split(',')]
    if enumerators[-1] != 'kCount':
        fail('the Language enumerators do not end with kCount')
    table = re.search(r'kLanguages\[\] = \{\n(.*?)\n\};', header, re.DOTALL)
    if not table:
        fail('no kLanguages table')
    lines = LINE.findall(table.group(1))
    if len(lines) != len(table.group(1).splitlines()):
        fail('kLanguages holds a line not written {Language::kName, "code", "name"},')
    if [line[0] for line in lines] != enumerators[:-1]:
        fail('kLanguages does not list the Language enumerators in their order')
    return [(code, name) for _, code, name in lines]


def languages_js(header):
    listed = ', '.join('{ code: %s, name: %s }' % (json.dumps(code), json.dumps(name, ensure_ascii=False))
                       for code, name in languages(header))
    return ('// Written by the build from src/simulation/languages.h: the program\'s\n'
            '// languages, the first the original\'s and the default.\n'
            f'export const kLanguages = Object.freeze([{listed}]);\n')


def main():
    if len(sys.argv) != 3:
        fail('usage: languages_js.py LANGUAGES_H OUTPUT')
    with open(sys.argv[1], encoding='utf-8') as f:
        text = languages_js(f.read())
    with open(sys.argv[2], 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
