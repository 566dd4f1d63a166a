include(GoogleTest)

# One test executable per subsystem folder: every test_*.cpp beside it joins, so adding a test needs no
# CMake edit. LABEL is the subsystem; ctest -L picks a subsystem. THREADED also labels them "threaded",
# which the thread-sanitizer build runs.
function(kmqt_test_folder name)
  cmake_parse_arguments(ARG "THREADED" "LABEL;SERIAL" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  add_executable(${name} ${sources} ${helpers})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  kmqt_warnings(${name})
  target_compile_definitions(${name} PRIVATE KMQT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                             KMQT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # One label per test: a list would not survive gtest_discover_tests. ctest -L takes a regular
  # expression, so "net_threaded" answers to both -L net and -L threaded.
  set(labels ${ARG_LABEL})
  if(ARG_THREADED)
    set(labels ${ARG_LABEL}_threaded)
  endif()
  # The discovered tests' properties pass through a generated script as a flat list, which splits a list
  # of labels apart; labels of the folder reach every test in it whole.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  if(ARG_SERIAL)
    # Tests whose server must see only their own client: a test running beside them that connects to a
    # port it just found free can reach their server and use up its one scripted session.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_SERIAL}"
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_SERIAL}"
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# A library target made of every .cpp in its folder but those named in EXCLUDE (a program's main, say).
function(kmqt_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # Headers are listed too, so that a new Q_OBJECT header reaches moc on the next build.
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder whose subsystem has no code yet still links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  kmqt_warnings(${name})
endfunction()
