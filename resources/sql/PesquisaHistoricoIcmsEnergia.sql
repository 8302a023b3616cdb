select id_historico_icms "Código Histórico",
       descricao "Descrição",
       codigo_subitem "Código SubItem",
       descricao_fundamentacao_legal "Fundamentação Legal"
  from navir_fis.historico_icms
 where extra_apuracao = 1
 order by descricao
