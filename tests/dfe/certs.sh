#!/usr/bin/env bash
# Test certificates for the distribution stand-in, made fresh at test time in folder $1 for the CNPJ
# $2: a test CA and another one nobody trusts, the server's certificate for 127.0.0.1, the
# company's A1 certificate as a modern .pfx and as an RC2-40 one (OpenSSL's legacy provider), and an
# expired one. Every .pfx has the password "senha-teste".
set -euo pipefail
dir=$1; cnpj=$2
mkdir -p "$dir"; cd "$dir"
q() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; "$@"; exit 1; }; }
q openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj "/C=BR/O=Teste/CN=AC Teste Navir"
q openssl req -x509 -newkey rsa:2048 -nodes -keyout outra-ca.key -out outra-ca.pem -days 30 -subj "/C=BR/O=Outra/CN=AC Desconhecida"
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
printf 'basicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\nkeyUsage=digitalSignature,keyEncipherment\n' > client.ext
q openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/C=BR/CN=127.0.0.1"
q openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 30 -extfile server.ext
q openssl req -newkey rsa:2048 -nodes -keyout cliente.key -out cliente.csr -subj "/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE LTDA:$cnpj"
q openssl x509 -req -in cliente.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out cliente.pem -days 30 -extfile client.ext
q openssl x509 -req -in cliente.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out vencido.pem -days -1 -extfile client.ext
q openssl pkcs12 -export -inkey cliente.key -in cliente.pem -certfile ca.pem -out cliente.pfx -passout pass:senha-teste
q openssl pkcs12 -export -legacy -certpbe PBE-SHA1-RC2-40 -keypbe PBE-SHA1-RC2-40 -inkey cliente.key -in cliente.pem -certfile ca.pem \
  -out cliente-rc2.pfx -passout pass:senha-teste
q openssl pkcs12 -export -inkey cliente.key -in vencido.pem -out vencido.pfx -passout pass:senha-teste
# the server asks for a client certificate of the test CA
echo ok
