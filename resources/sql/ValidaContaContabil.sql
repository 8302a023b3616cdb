SELECT /*PRG #1497*/ codigo_conta_contabil FROM NAVIR_FIS.Conta_Contabil WHERE conta = :numero_conta
