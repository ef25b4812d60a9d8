# The layers of the tree, read from the sources' #include lines (cmake -DROOT=<src> -P ...):
#   engine    includes nothing of platform/, game/ or app/; the headers that bring SDL or Box2D
#             in are included by engine sources only;
#   platform  includes nothing of game/ or app/;
#   game      includes nothing of app/, and neither SDL nor Box2D nor the engine's SDL headers;
#   game/economy (the records and their service) includes nothing of game/level/.
# Every breach is one line; any breach fails.

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: give -DROOT=<the src folder>")
endif()

set(breaches "")
set(sdl_regex "#include[ \t]*[<\"](SDL[^>\"]*|box2d/[^>\"]*)[>\"]")

function(check_folder folder forbidden_regex why)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#include")
    foreach(line ${lines})
      if(line MATCHES "${forbidden_regex}")
        file(RELATIVE_PATH rel "${ROOT}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND breaches "${rel}: ${line} (${why})")
      endif()
    endforeach()
  endforeach()
  set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

check_folder(engine "#include[ \t]*\"(platform|game|app)/" "the engine knows nothing above it")
check_folder(platform "#include[ \t]*\"(game|app)/" "the platform knows nothing of the game")
check_folder(game "#include[ \t]*\"app/" "the game knows nothing of the executable")
check_folder(game "${sdl_regex}" "only the engine and the executable use SDL and Box2D")
check_folder(platform "${sdl_regex}" "only the engine and the executable use SDL and Box2D")
check_folder(game/economy "#include[ \t]*\"game/level/" "the economy records sit below level play")

# The engine's headers that bring SDL or Box2D in, and who includes them.
file(GLOB_RECURSE engine_headers "${ROOT}/engine/*.h")
set(sdl_headers "")
foreach(header ${engine_headers})
  file(STRINGS "${header}" lines REGEX "${sdl_regex}")
  if(lines)
    file(RELATIVE_PATH rel "${ROOT}" "${header}")
    list(APPEND sdl_headers "${rel}")
  endif()
endforeach()
file(GLOB_RECURSE all_files "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(file ${all_files})
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  if(rel MATCHES "^app/" OR (rel MATCHES "^engine/" AND rel MATCHES "\\.cpp$"))
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#include[ \t]*\"engine/")
  foreach(line ${lines})
    foreach(header ${sdl_headers})
      if(line MATCHES "\"${header}\"")
        string(STRIP "${line}" line)
        list(APPEND breaches "${rel}: ${line} (it brings SDL or Box2D in: include it from engine sources only)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  list(LENGTH breaches count)
  foreach(b ${breaches})
    message("${b}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) cross the layers")
endif()
message("The layers hold.")
