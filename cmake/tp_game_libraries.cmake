# The game's libraries and the parts the machines and programs share, one
# list for every build that makes them: the desktop's (the root
# CMakeLists.txt) and the page's (page/CMakeLists.txt). Each build adds its
# own machine and program.
tp_library(tp_services services)
tp_library(tp_platform_sound platform/sound tp_services)
# The ways of playing that the window and the page offer alike: the pad's rule,
# one's own keys, the palettes.
tp_library(tp_platform_ways platform/ways tp_services)
tp_library(tp_platform_headless platform/headless tp_platform_sound tp_services)
# The replay format, read and written, and the quoting of outside text: no
# system calls, so the page and the fuzzers use it as the desktop does.
tp_library(tp_replay replay tp_services)
tp_library(tp_maze maze tp_services)
tp_library(tp_play play tp_maze tp_services)
tp_library(tp_frontend frontend tp_play tp_maze tp_services)
# A replay run on the headless machine, and the records made of it: the rule
# the desktop program and the page share.
tp_library(tp_proof proof tp_frontend tp_platform_headless tp_replay)
