"""The page's checkers from npm (scripts/npm-checkers.sh installs them at
pinned versions into the folder npm/ beside the built page): axe-core in
the browser, html-validate on the page's markup.

Where the npm registry cannot be reached and they are not installed yet,
the tests that need them skip, saying so.
"""
import functools
import json
import os
import subprocess
import unittest

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
kUnreachable = 3  # npm-checkers.sh's status when the registry cannot be reached


@functools.lru_cache(maxsize=None)
def _installed(folder):
    result = subprocess.run([os.path.join(REPO, 'scripts', 'npm-checkers.sh'), folder],
                            capture_output=True, text=True, timeout=300)
    if result.returncode == kUnreachable:
        return None, result.stderr.strip()
    if result.returncode != 0:
        raise RuntimeError('npm-checkers.sh failed: ' + result.stderr.strip())
    return os.path.join(result.stdout.strip(), 'node_modules'), ''


def modules(page_dir):
    """node_modules with the checkers; skips the calling test where npm cannot be reached."""
    folder, why = _installed(os.path.join(os.path.dirname(os.path.abspath(page_dir)), 'npm'))
    if folder is None:
        raise unittest.SkipTest('npm checkers unavailable, not run: ' + why)
    return folder


def axe_violations(driver, page_dir):
    """axe-core's violations on the document as it stands: id, impact, help and the elements' selectors."""
    with open(os.path.join(modules(page_dir), 'axe-core', 'axe.min.js'), encoding='utf-8') as f:
        driver.execute_script(f.read())
    results = driver.execute_async_script('''
        const done = arguments[arguments.length - 1];
        axe.run(document, { resultTypes: ['violations'] }).then(r => done(r.violations), e => done(String(e)));''')
    if isinstance(results, str):
        raise RuntimeError('axe.run: ' + results)
    return [(v['id'], v['impact'], v['help'], [n['target'] for n in v['nodes']]) for v in results]


def html_validate(page_dir, html_file):
    """html-validate's findings (recommended rules) on one file, as its text report; '' when none."""
    binary = os.path.join(modules(page_dir), '.bin', 'html-validate')
    config = json.dumps({'extends': ['html-validate:recommended']})
    config_file = os.path.join(os.path.dirname(binary), '..', '..', 'htmlvalidate-recommended.json')
    with open(config_file, 'w', encoding='utf-8') as f:
        f.write(config)
    result = subprocess.run([binary, '--config', config_file, '--formatter', 'text', html_file],
                            capture_output=True, text=True, timeout=120)
    return (result.stdout + result.stderr).strip() if result.returncode != 0 else ''
