#!/usr/bin/env python3
"""Writes the history's caption rows (host/sql/historico.sql, between its markers) and the
SQLite triggers (host/sql/sqlite/historico.sql) from the tables of host/sql and the captions
of the category editor. Run again only for a new upgrade step: a released script never changes."""
import re, sys, pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SQL = (ROOT / 'host/sql/schema.sql').read_text() + (ROOT / 'host/sql/reforma.sql').read_text()

# table -> (key column, list caption)
TABELAS = [
    ('CATEGORIA_NOTA_ENTRADA', 'SEQUENCIAL_CATEGORIA_ENTRADA', 'Categoria'),
    ('DEPARA_NATUREZA_OPERACAO', 'ID_DEPARA_NATUREZA_OPERACAO', 'DE-PARA CFOP'),
    ('DEPARA_SITUACAO_TRIBUTARIA', 'ID_DEPARA_ST', 'DE-PARA CST ICMS'),
    ('DEPARA_SITUACAO_TRIBUTARIA_IPI', 'ID_DEPARA_ST_IPI', 'DE-PARA CST IPI'),
    ('DEPARA_ST_PIS_COFINS', 'ID_DEPARA_ST_PIS_COFINS', 'DE-PARA CST PIS/COFINS'),
    ('DEPARA_IBS_CBS', 'ID_DEPARA_IBS_CBS', 'DE-PARA CST IBS/CBS'),
    ('CATEGORIA_AJUSTES_EFD', 'ID_CATEGORIA_AJUSTES_EFD', 'Ajustes EFD'),
    ('CATEGORIA_EXCECAO_UF_CFOP', 'ID_CATEGORIA_EXCECAO_UF_CFOP', 'Exceções por UF'),
    ('CATEGORIA_ENTRADA_NAT_FRETE', 'ID_CATEGORIA_ENTRADA_NAT_FRETE', 'Complemento Transporte'),
    ('CATEGORIA_ENTRADA_USUARIO', 'ID_CATEGORIA_ENTRADA_USUARIO', 'Usuários'),
]

# captions the editor's sources give in another form, and the lists' columns
MANUAIS = {
    ('CATEGORIA_NOTA_ENTRADA', 'CONTA_DEBITO'): 'Exibir "Outras Tributações"',
    ('CATEGORIA_NOTA_ENTRADA', 'CODIGO_TIPO_MOVIMENTACAO'): 'Tipo Movimentação',
    ('CATEGORIA_NOTA_ENTRADA', 'CODIGO_CONTA_CONTABIL'): 'Conta Contábil',
    ('CATEGORIA_NOTA_ENTRADA', 'CODIGO_OBJETO_CUSTO'): 'Objeto de Custo',
    ('CATEGORIA_NOTA_ENTRADA', 'SEQUENCIAL_ESPECIE_TITULO'): 'Espécie Título',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_DEVOLUCAO'): 'Tipo Devolução',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_MOVIMENTACAO_CANCELAMENTO'): 'Tipo Movimentação Cancelamento',
    ('CATEGORIA_NOTA_ENTRADA', 'OPERACAO_CONTROLE_PATRIMONIAL'): 'Operação Controle Patrimonial',
    ('CATEGORIA_NOTA_ENTRADA', 'OBRIGATORIO_TITULO_PAGAR'): 'Obrigatório Título a Pagar',
    ('CATEGORIA_NOTA_ENTRADA', 'ID_MODELO_DOCUMENTO_EFD'): 'Modelo Documento',
    ('CATEGORIA_NOTA_ENTRADA', 'ID_MODALIDADE_TRANSPORTE'): 'Modalidade Transporte Padrão',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_OS_APLICACAO_DIRETA'): 'Tipo Ordem Serviço',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_REGISTRO_54'): 'Tipo Registro 54',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_REGISTRO_75'): 'Tipo Registro 75',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_REGISTRO_88'): 'Tipo Registro 88',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_REGISTRO_76'): 'Tipo Registro 76',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_REGISTRO_77'): 'Tipo Registro 77',
    ('CATEGORIA_NOTA_ENTRADA', 'UTILIZA_PERMISSAO_USUARIO'): 'Utiliza Permissão por Usuário',
    ('CATEGORIA_NOTA_ENTRADA', 'CONTABILIZAR'): 'Contabilizar',
    ('CATEGORIA_NOTA_ENTRADA', 'SOLICITA_NUMERO_RECEPCAO'): 'Solicita Número Recepção',
    ('CATEGORIA_NOTA_ENTRADA', 'CREDITO_ICMS_ATIVO_PERMANENTE'): 'Crédito ICMS Ativo Permanente',
    ('CATEGORIA_NOTA_ENTRADA', 'FINALIDADE_EMISSAO'): 'Finalidade Emissão',
    ('CATEGORIA_NOTA_ENTRADA', 'TIPO_MOVIMENTACAO_CANCELAMENTO'): 'Tipo Movimentação Cancelamento',
    ('CATEGORIA_NOTA_ENTRADA', 'PREVIDENCIA_CONTRIBUICAO'): 'Previdência',
    ('CATEGORIA_NOTA_ENTRADA', 'CODIGO_MOTIVO_DESONERACAO_ICMS'): 'Motivo Desoneração ICMS',
    ('DEPARA_NATUREZA_OPERACAO', 'CODIGO_NATUREZA_OPERACAO_DE'): 'CFOP De',
    ('DEPARA_NATUREZA_OPERACAO', 'CODIGO_NATUREZA_OPERACAO_PARA'): 'CFOP Para',
    ('DEPARA_SITUACAO_TRIBUTARIA', 'CODIGO_ST_DE'): 'CST ICMS De',
    ('DEPARA_SITUACAO_TRIBUTARIA', 'CODIGO_ST_PARA'): 'CST ICMS Para',
    ('DEPARA_SITUACAO_TRIBUTARIA_IPI', 'CODIGO_SITUACAO_IPI_DE'): 'CST IPI De',
    ('DEPARA_SITUACAO_TRIBUTARIA_IPI', 'CODIGO_SITUACAO_IPI_PARA'): 'CST IPI Para',
    ('DEPARA_ST_PIS_COFINS', 'CODIGO_ST_PIS_COFINS_DE'): 'CST PIS/COFINS De',
    ('DEPARA_ST_PIS_COFINS', 'CODIGO_ST_PIS_COFINS_PARA'): 'CST PIS/COFINS Para',
    ('DEPARA_IBS_CBS', 'CODIGO_CST_DE'): 'CST IBS/CBS De',
    ('DEPARA_IBS_CBS', 'CODIGO_CLASSIFICACAO_DE'): 'Classificação De',
    ('DEPARA_IBS_CBS', 'CODIGO_CST_PARA'): 'CST IBS/CBS Para',
    ('DEPARA_IBS_CBS', 'CODIGO_CLASSIFICACAO_PARA'): 'Classificação Para',
    ('DEPARA_IBS_CBS', 'CREDITO'): 'Crédito',
    ('CATEGORIA_AJUSTES_EFD', 'FINALIDADE'): 'Finalidade',
    ('CATEGORIA_AJUSTES_EFD', 'UF'): 'UF',
    ('CATEGORIA_AJUSTES_EFD', 'CODIGO_AJUSTE'): 'Código Ajuste Doc. Fiscal',
    ('CATEGORIA_AJUSTES_EFD', 'ID_HISTORICO_ICMS'): 'Histórico ICMS',
    ('CATEGORIA_AJUSTES_EFD', 'CODIGO_AJUSTE_APURACAO'): 'Código Ajuste Apuração ICMS',
    ('CATEGORIA_EXCECAO_UF_CFOP', 'UF'): 'UF',
    ('CATEGORIA_ENTRADA_NAT_FRETE', 'CODIGO_CREDITO'): 'Base Crédito',
    ('CATEGORIA_ENTRADA_NAT_FRETE', 'CODIGO_SITUACAO_PIS_COFINS'): 'CST PIS/COFINS',
    ('CATEGORIA_ENTRADA_NAT_FRETE', 'NATUREZA_FRETE'): 'Natureza Frete',
    ('CATEGORIA_ENTRADA_USUARIO', 'USUARIO'): 'Usuário',
}


def colunas(tabela):
    m = re.search(r'CREATE TABLE NAVIR_MAT\.%s \((.*?)\n\);' % tabela, SQL, re.S)
    out = []
    for linha in m.group(1).split('\n'):
        linha = linha.strip()
        w = re.match(r'([A-Z0-9_]+) (NUMBER|VARCHAR2|DATE)', linha)
        if w:
            out.append((w.group(1), w.group(2)))
    return out


MARCAS = set()  # columns the editor shows as a box


def legendas():
    fontes = ''.join(p.read_text() for p in sorted((ROOT / 'categories').glob('U_Categoria_Nota_Entrada_Detalhe*.cpp')))
    achadas = {}
    for m in re.finditer(r'(chk|label)\([A-Za-z_]+, "(?:Lbl_)?([A-Z0-9_]+)", "([^"]+)"', fontes):
        achadas.setdefault(m.group(2), m.group(3))
        if m.group(1) == 'chk':
            MARCAS.add(m.group(2))
    for m in re.finditer(r'\{"([A-Z0-9_]+)", "([^"]+?)"', fontes):
        if not re.fullmatch(r'[A-Z0-9]+_[A-Z0-9_]+', m.group(2)):
            achadas.setdefault(m.group(1), m.group(2))
            MARCAS.add(m.group(1))
    return achadas


def texto(expr, tipo):
    # numbers as the server prints them (1, not 1.0), so both backends record the same text
    if tipo == 'NUMBER':
        return ("CASE WHEN typeof(%s) = 'real' AND %s = CAST(%s AS INTEGER) THEN CAST(CAST(%s AS INTEGER) AS TEXT) "
                "ELSE CAST(%s AS TEXT) END") % ((expr,) * 5)
    return 'CAST(%s AS TEXT)' % expr


def q(s):
    return "'" + s.replace("'", "''") + "'"


def main():
    leg = legendas()
    linhas = []
    gatilhos = []
    for tabela, chave, titulo_lista in TABELAS:
        cols = colunas(tabela)
        principal = tabela == 'CATEGORIA_NOTA_ENTRADA'
        mostradas = [(c, t) for c, t in cols if c != chave and c != 'SEQUENCIAL_CATEGORIA_ENTRADA']
        for ordem, (c, t) in enumerate(mostradas, 1):
            titulo = MANUAIS.get((tabela, c)) or (leg.get(c) if principal else None)
            if titulo is None:
                sys.exit('sem legenda: %s.%s' % (tabela, c))
            marca = "'M'" if principal and t == 'NUMBER' and c in MARCAS else 'NULL'
            linhas.append("INSERT INTO NAVIR_MAT.HISTORICO_CAMPO (TABELA, COLUNA, ORDEM, TITULO, TIPO) VALUES (%s, %s, %d, %s, %s);"
                          % (q(tabela), q(c), ordem, q(titulo), marca))
        linhas.append("INSERT INTO NAVIR_MAT.HISTORICO_CAMPO (TABELA, COLUNA, ORDEM, TITULO, TIPO) VALUES (%s, '*', 0, %s, NULL);"
                      % (q(tabela), q(titulo_lista)))
        for acao, evento, ref in (('I', 'INSERT', 'NEW'), ('A', 'UPDATE', 'NEW'), ('E', 'DELETE', 'OLD')):
            nome = '"NAVIR_MAT.TRH_%s_%s"' % (tabela, acao)
            quando = ''
            if acao == 'A':
                quando = ' WHEN ' + ' OR '.join('OLD.%s IS NOT NEW.%s' % (c, c) for c, _ in mostradas)
                if not principal:
                    quando = quando + ' OR OLD.SEQUENCIAL_CATEGORIA_ENTRADA IS NOT NEW.SEQUENCIAL_CATEGORIA_ENTRADA'
            partes = []
            for c, t in mostradas:
                antes = 'NULL' if acao == 'I' else texto('OLD.' + c, t)
                depois = 'NULL' if acao == 'E' else texto('NEW.' + c, t)
                if acao == 'A':
                    filtro = 'OLD.%s IS NOT NEW.%s' % (c, c)
                elif acao == 'I':
                    filtro = 'NEW.%s IS NOT NULL' % c
                else:
                    filtro = 'OLD.%s IS NOT NULL' % c
                partes.append("SELECT %s AS COLUNA, %s AS ANTES, %s AS DEPOIS WHERE %s" % (q(c), antes, depois, filtro))
            g = []
            g.append('CREATE TRIGGER %s AFTER %s ON "NAVIR_MAT.%s"%s BEGIN' % (nome, evento, tabela, quando))
            g.append('  INSERT INTO "NAVIR_MAT.HISTORICO_CATEGORIA" (ID_HISTORICO, SEQUENCIAL_CATEGORIA_ENTRADA, MOMENTO, USUARIO, '
                     'ESTACAO, ORIGEM, LOGIN, ACAO, TABELA, ID_LINHA)')
            g.append("  SELECT COALESCE((SELECT MAX(ID_HISTORICO) FROM \"NAVIR_MAT.HISTORICO_CATEGORIA\"), 0) + 1, "
                     "%s.SEQUENCIAL_CATEGORIA_ENTRADA, strftime('%%Y-%%m-%%d %%H:%%M:%%S', 'now', 'localtime'), "
                     "COALESCE(X.USUARIO, 'desconhecido'), COALESCE(X.ESTACAO, 'desconhecido'), "
                     "COALESCE(X.ORIGEM, 'SQL externo'), X.LOGIN, '%s', '%s', %s.%s "
                     "FROM (SELECT 1) LEFT JOIN \"NAVIR.HISTORICO_CONTEXTO\" X ON X.ID = 1;"
                     % (ref, acao, tabela, ref, chave))
            g.append('  INSERT INTO "NAVIR_MAT.HISTORICO_CATEGORIA_VALOR" (ID_HISTORICO, COLUNA, TITULO, VALOR_ANTES, VALOR_DEPOIS)')
            g.append('  SELECT (SELECT MAX(ID_HISTORICO) FROM "NAVIR_MAT.HISTORICO_CATEGORIA"), V.COLUNA, C.TITULO, V.ANTES, V.DEPOIS FROM (')
            g.append('    ' + '\n    UNION ALL '.join(partes))
            g.append('  ) V JOIN "NAVIR_MAT.HISTORICO_CAMPO" C ON C.TABELA = \'%s\' AND C.COLUNA = V.COLUNA;' % tabela)
            g.append('END;')
            gatilhos.append('\n'.join(g))
    for t in ('HISTORICO_CATEGORIA', 'HISTORICO_CATEGORIA_VALOR'):
        for ev in ('UPDATE', 'DELETE'):
            gatilhos.append('CREATE TRIGGER "NAVIR_MAT.TRH_%s_NAO_%s" BEFORE %s ON "NAVIR_MAT.%s" BEGIN\n'
                            "  SELECT RAISE(ABORT, 'ORA-20071: O histórico das categorias não pode ser alterado nem excluído.');\nEND;"
                            % (t, ev[0], ev, t))
    cab = ('-- The change history of the categories on the embedded database: one trigger per table and action\n'
           '-- (written by scripts/historico_gera.py). Only SQLite\'s own functions, so that a statement of\n'
           '-- another program (the sqlite3 shell) runs and is recorded too, as "desconhecido". The programs\n'
           '-- put who writes in NAVIR.HISTORICO_CONTEXTO inside their own transaction and take it out before\n'
           '-- the commit, so no other connection ever reads it.\n\n')
    (ROOT / 'host/sql/sqlite/historico.sql').write_text(cab + '\n\n'.join(gatilhos) + '\n')
    alvo = ROOT / 'host/sql/historico.sql'
    txt = alvo.read_text()
    ini, fim = '-- legendas: início\n', '-- legendas: fim\n'
    a, b = txt.index(ini) + len(ini), txt.index(fim)
    alvo.write_text(txt[:a] + '\n'.join(linhas) + '\n' + txt[b:])


main()
