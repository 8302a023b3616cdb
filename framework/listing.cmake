# Listing reports built from a grid at run time.
list(APPEND MODULE_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/U_Relatorio_Default.h ${CMAKE_SOURCE_DIR}/framework/U_Relatorio_Default.cpp
  ${CMAKE_SOURCE_DIR}/framework/U_Relatorio_Default5.h ${CMAKE_SOURCE_DIR}/framework/U_Relatorio_Default5.cpp
  ${CMAKE_SOURCE_DIR}/framework/U_Listagem.h ${CMAKE_SOURCE_DIR}/framework/U_Listagem.cpp)
# The grid-view family needs the grid toolkit.
if(TARGET navir_dbctrls)
  list(APPEND MODULE_SOURCES ${CMAKE_SOURCE_DIR}/framework/U_Listagem5.h ${CMAKE_SOURCE_DIR}/framework/U_Listagem5.cpp)
endif()
