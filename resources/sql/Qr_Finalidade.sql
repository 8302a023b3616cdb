select codigo_finalidade, descricao_finalidade
  from navir_mat.v_finalidade
 order by codigo_finalidade
