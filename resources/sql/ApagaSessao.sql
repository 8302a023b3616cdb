delete navir.navir_session where name like '*BDE*%'
