select count(*) quantidade
  from navir_mat.categoria_ajustes_efd a,
       navir_fis.historico_icms h,
       navir_fis.historico_icms hn
 where h.id_historico_icms = a.id_historico_icms
   and hn.id_historico_icms = :id_historico_icms
   and a.sequencial_categoria_entrada = :sequencial_categoria_entrada
   and a.finalidade = :finalidade
   and a.uf = :uf
   and a.id_categoria_ajustes_efd <> :id_categoria_ajustes_efd
   and h.tipo = hn.tipo
   and h.estorno = hn.estorno
   and h.extra_apuracao = hn.extra_apuracao
