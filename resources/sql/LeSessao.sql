select * from navir.navir_session where name like '*BDE*%' order by n_value
