# A program built against a private part of Qt (its headers under private/ or qpa/) works only
# with the very Qt it was built against: the private classes change between any two versions, and
# nothing checks them at run time. Debian ties its own such packages to one build of Qt through a
# virtual package of that build's interface, which the package of Qt's Core library provides
# ("qt6-base-abi (= 6.4.2)" on Debian 12, "qt6-base-private-abi (= 6.8.2)" from 13); the package of
# each Qt library that uses the private part of another depends on it. The Debian package of the
# program repeats the dependency of the Qt library whose private part it uses, found here when
# the build is configured, so that an upgrade to another Qt either brings a rebuilt program or is
# held back, instead of leaving a program that breaks unseen.

# The toolkit's private modules (Qt6::GuiPrivate) that TARGET links, directly or through the
# project's libraries, in OUT.
function(larkspur_qt_private_modules target out)
  set(found)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    # What the target links itself, and what it hands on to those that link it (all of it, for
    # an interface library, and a static library's own dependencies as $<LINK_ONLY:...>).
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${current} ${property})
      if(values)
        list(APPEND links ${values})
      endif()
    endforeach()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      # Conditions in generator expressions are taken as met: a module named anywhere counts.
      string(REGEX MATCHALL "Qt6::[A-Za-z]+Private" modules "${link}")
      list(APPEND found ${modules})
      if(TARGET ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The dependencies on the exact Qt interface ("qt6-base-private-abi (= 6.8.2)") that the Debian
# packages of the public parts of MODULES state, joined with ", ", in OUT; empty where dpkg does
# not know the libraries (not a Debian system).
function(larkspur_qt_private_abi_depends modules out)
  set(depends)
  find_program(DPKG_QUERY dpkg-query)
  foreach(module IN LISTS modules)
    string(REGEX REPLACE "Private$" "" public ${module})
    if(NOT TARGET ${public} OR NOT DPKG_QUERY)
      continue()
    endif()
    get_target_property(library ${public} LOCATION)
    file(REAL_PATH "${library}" library)
    execute_process(COMMAND ${DPKG_QUERY} -S "${library}"
                    OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      continue()
    endif()
    # "libqt6gui6:amd64: /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.8.2"
    string(REGEX MATCH "^[^ \n]+: " package "${owner}")
    string(REGEX REPLACE ": $" "" package "${package}")
    if(NOT package)
      continue()
    endif()
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Depends}" ${package}
                    OUTPUT_VARIABLE package_depends RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      continue()
    endif()
    string(REGEX MATCHALL "[a-z0-9.+-]+-abi \\(= [^)]+\\)" abi "${package_depends}")
    list(APPEND depends ${abi})
  endforeach()
  list(REMOVE_DUPLICATES depends)
  list(JOIN depends ", " depends)
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()
