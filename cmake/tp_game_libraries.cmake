# The game's libraries and the machines' shared parts, one list for every
# build that makes them: the desktop's (the root CMakeLists.txt) and the
# page's (page/CMakeLists.txt). Each build adds its own machine and program.
tp_library(tp_services services)
tp_library(tp_platform_sound platform/sound tp_services)
# The ways of playing that the window and the page offer alike: the pad's rule,
# one's own keys, the palettes.
tp_library(tp_platform_ways platform/ways tp_services)
# The replay format, read and written: no system calls, so the page and the
# fuzzers use it as the desktop does.
tp_library(tp_replay replay tp_services)
tp_library(tp_maze maze tp_services)
tp_library(tp_play play tp_maze tp_services)
tp_library(tp_frontend frontend tp_play tp_maze tp_services)
