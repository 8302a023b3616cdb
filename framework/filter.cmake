list(APPEND MODULE_SOURCES ${CMAKE_SOURCE_DIR}/framework/C_FiltroGlobal.cpp ${CMAKE_SOURCE_DIR}/framework/C_FiltroGlobal.h)
