select NAVIR.PKG_NAVIR.Get_Empresa EMPRESA from dual
