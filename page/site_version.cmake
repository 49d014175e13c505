# Writes the site's service worker: the build's version, and each kept file
# with its SHA-256, so that the worker keeps one build whole or not at all.
#   cmake -DSITE=folder -DTEMPLATE=service_worker.js.in -DFILES=a,b -P site_version.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(entries "")
set(all "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} sha256)
  string(APPEND entries "\n  '${file}': '${sha256}',")
  string(APPEND all "${file} ${sha256}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES "{${entries}\n}")
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
