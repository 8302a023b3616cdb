SELECT NVL(navir.pkg_navir.get_NO_INSERT,0) NO_INSERT, NVL(navir.pkg_navir.get_NO_UPDATE,0) NO_UPDATE, NVL(navir.pkg_navir.get_NO_DELETE,0) NO_DELETE from DUAL
