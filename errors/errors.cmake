list(APPEND MODULE_SOURCES
  ${CMAKE_SOURCE_DIR}/errors/U_Erro.h ${CMAKE_SOURCE_DIR}/errors/U_Erro.cpp
  ${CMAKE_SOURCE_DIR}/errors/U_ProcessarContabilizacaoInconsistencia.h
  ${CMAKE_SOURCE_DIR}/errors/U_ProcessarContabilizacaoInconsistencia.cpp)
