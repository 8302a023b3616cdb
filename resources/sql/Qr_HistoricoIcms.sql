select id_historico_icms,
       descricao,
       codigo_subitem,
       descricao_fundamentacao_legal
  from navir_fis.historico_icms
 where id_historico_icms = :id_historico_icms
   and extra_apuracao     = decode(:extra_apuracao,99,extra_apuracao,:extra_apuracao )
