SELECT 0 codigo, '0 - Operações de Vendas, com ônus suportado pelo estabelecimento vendedor' descricao FROM DUAL
UNION ALL
SELECT 1 codigo, '1 - Operações de Vendas, com ônus suportado pelo adquirente' descricao FROM DUAL
UNION ALL
SELECT 2 codigo, '2 - Operações de Compras, (bens para revenda, matérias-prima e outros produtos, geradores de crédito)' descricao FROM DUAL
UNION ALL
SELECT 3 codigo, '3 - Operações de Compras, (bens para revenda, matérias-prima e outros produtos, não geradores de crédito)' descricao FROM DUAL
UNION ALL
SELECT 4 codigo, '4 - Transferências de produtos acabados entre estabelecimentos da pessoa jurídica' descricao FROM DUAL
UNION ALL
SELECT 5 codigo, '5 - Transferências de produtos em eleaboração entre estabelecimentos da pessoa jurídica' descricao FROM DUAL
UNION ALL
SELECT 9 codigo, '9 - outros' descricao FROM DUAL
