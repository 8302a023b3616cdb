select /*PRG#4407*/ codigo_modalidade_transporte "Código", descricao_modalidade_transp "Descrição" from NAVIR_MAT.MODALIDADE_TRANSPORTE
 WHERE descricao_modalidade_transp like :wordsearch 
