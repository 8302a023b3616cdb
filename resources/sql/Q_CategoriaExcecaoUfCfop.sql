select c.id_categoria_excecao_uf_cfop,
       c.sequencial_categoria_entrada,
       c.uf,
       uf.nome nome_uf
  from navir_mat.categoria_excecao_uf_cfop c
  join navir_mat.estado uf on uf.uf = c.uf
 where c.sequencial_categoria_entrada = :sequencial_categoria_entrada
 order by c.uf
