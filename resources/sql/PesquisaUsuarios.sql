SELECT name "Usuário", user# "Código"                                                    
  FROM sys.user$                                                                         
 WHERE type# = 1                                                                         
   AND user# IN (SELECT s.grantee#                                                       
                   FROM sys.sysauth$ s                                                   
                  WHERE s.privilege# = (SELECT r.user#                                   
                                          FROM sys.user$ r                               
                                         WHERE r.name = 'NAVIR_USER'))                   
   AND name NOT IN (SELECT usuario                                                       
                      FROM navir_mat.categoria_entrada_usuario                           
                     WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada) 
    AND name like :WordSearch                                                            
