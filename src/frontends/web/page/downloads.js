// The page's downloads: the picture and the flights' data, saved as files.

// perudan-YYYYMMDD-HHMMSS and the extension, from the local clock, as the
// window's screenshot key names its files (`prefix` for another kind:
// perudan-flights-...).
export function fileName(extension, now = new Date(), prefix = 'perudan') {
  const two = number => String(number).padStart(2, '0');
  return `${prefix}-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.${extension}`;
}

// The blob saved as the file `name` through a link of `document`.
export function download(document, blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}
