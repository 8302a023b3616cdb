select RAZAO_SOCIAL NOME from NAVIR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
