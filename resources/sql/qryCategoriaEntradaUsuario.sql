select *
  from navir_mat.categoria_entrada_usuario
 where sequencial_categoria_entrada = :sequencial_categoria_entrada
 order by usuario
