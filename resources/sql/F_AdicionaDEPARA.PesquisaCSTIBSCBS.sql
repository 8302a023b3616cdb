select codigo_situacao_ibs_cbs "Código", descricao "Descrição" from navir_fis.situacao_tributaria_ibs_cbs
