select nome "Estado", uf "UF      " from navir_mat.estado order by uf
