select nome "Estado", uf "UF      "
  from navir_mat.estado
 where uf not in (select x.uf from navir_mat.categoria_excecao_uf_cfop x)
 order by uf
