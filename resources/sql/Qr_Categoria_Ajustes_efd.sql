SELECT tmp.*
  FROM (SELECT a.id_categoria_ajustes_efd,
               a.sequencial_categoria_entrada,
               a.finalidade,
               a.uf,
               a.codigo_ajuste,
               a.id_historico_icms,
               a.codigo_ajuste_apuracao,
               f.descricao_finalidade,
               e.nome,
               h.descricao descricao_icms,
               h.extra_apuracao
          FROM navir_mat.categoria_ajustes_efd a
          JOIN navir_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = a.sequencial_categoria_entrada
          JOIN navir_mat.estado e ON e.uf = a.uf
          JOIN navir_mat.v_finalidade f ON f.codigo_finalidade = a.finalidade
          LEFT JOIN navir_fis.historico_icms h ON h.id_historico_icms = a.id_historico_icms
         WHERE a.sequencial_categoria_entrada = :sequencial_categoria_entrada) tmp
 ORDER BY tmp.uf, tmp.finalidade
