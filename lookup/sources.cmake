list(APPEND MODULE_SOURCES
  ${CMAKE_SOURCE_DIR}/lookup/pgStyle.h
  ${CMAKE_SOURCE_DIR}/lookup/LookupDialogs.h
  ${CMAKE_SOURCE_DIR}/lookup/LookupShared.h ${CMAKE_SOURCE_DIR}/lookup/LookupShared.cpp
  ${CMAKE_SOURCE_DIR}/lookup/LookupForm.h
  ${CMAKE_SOURCE_DIR}/lookup/OrdenaGrid.h ${CMAKE_SOURCE_DIR}/lookup/OrdenaGrid.cpp
  ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal.h ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal.cpp
  ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal2.h ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal2.cpp
  ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal5.h ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal5.cpp
  ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal5Report.h ${CMAKE_SOURCE_DIR}/lookup/C_PesquisaGlobal5Report.cpp)
