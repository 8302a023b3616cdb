select id_historico_icms, extra_apuracao
  from navir_fis.historico_icms
 where id_historico_icms = :id_historico_icms
