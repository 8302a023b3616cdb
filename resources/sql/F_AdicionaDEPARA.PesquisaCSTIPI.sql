select codigo_situacao_ipi "Código", descricao "Descrição" from navir_fis.situacao_tributaria_ipi
