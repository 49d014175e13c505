// A text handed to the program's C calls: copied into its memory as UTF-8
// for the length of one call, `use(pointer, bytes)`. The page's scripts and
// the maze workshop's worker share it; each program's build puts it before
// the scripts that use it.
function withText(text, use) {
  const length = lengthBytesUTF8(text);
  const copy = _malloc(length + 1);
  stringToUTF8(text, copy, length + 1);
  try {
    return use(copy, length);
  } finally {
    _free(copy);
  }
}
