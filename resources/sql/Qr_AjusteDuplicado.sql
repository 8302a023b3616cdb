select count(*) quantidade
  from navir_mat.categoria_ajustes_efd a
 where a.sequencial_categoria_entrada = :sequencial_categoria_entrada
   and a.finalidade = :finalidade
   and a.uf = :uf
   and a.id_categoria_ajustes_efd <> :id_categoria_ajustes_efd
