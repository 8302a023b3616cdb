select sequencial_especie_titulo, descricao
  from navir_fin.especie_titulo
 where codigo_especie = :codigo_especie
