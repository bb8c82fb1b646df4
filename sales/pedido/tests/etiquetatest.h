/*
 * Fills the database with a small fixed set of parties, addresses and students that refer to one
 * another by code, then reopens the company dataset so that the data module shows the row just
 * inserted. The connection and the data module passed in must stand on the same database.
 */
#pragma once
// The rows a shipping label reads: the company, two customers, delivery addresses,
// a carrier, students and countries.
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"

namespace nvx::sales::teste {

// These are the NREG values written below: 1 and 2 in ENTREGA, 3 and 4 in ALUNOS. The first three
// rows belong to customer 300001 and the last to 300002, so constants and inserts must change
// together.
enum : int { kEntrega = 1, kEntregaExterior = 2, kAluno = 3, kAlunoDeOutro = 4 };

inline void preencheEtiqueta(db::Connection& conn, core::TDM& dm)
{
    const auto exec = [&](const QString& sql) { conn.exec(sql); };
    exec(u8("insert into empresa (filial, nome, endereco, num, complemento, cep, cidade, estado) values "
            "('001', 'LIVRARIA NORVANE LTDA', 'AV PAULISTA', '1000', 'CONJ 12', '01310-100', 'SÃO PAULO', 'SP')"));
    exec(u8("insert into cliforn (codigo, tipo, nome, razsocial, endereco, num, complemento, bairro, cidade, "
            "estado, cep, pais) values "
            "('300001', 'C', 'JOÃO DA SILVA', ' ', 'RUA DAS FLORES', '100', 'APTO 5', 'CENTRO', 'CURITIBA', "
            "'PR', '80010-000', 1058),"
            "('300002', 'C', 'ÁTICA', 'EDITORA ÁTICA LTDA', 'AV DOS BANDEIRANTES', '50', '', 'MOEMA', "
            "'SÃO PAULO', 'SP', '04077-000', null),"
            "('300003', 'F', 'FORNECEDOR', '', 'RUA A', '1', '', 'B', 'C', 'SP', '01000-000', null)"));
    // Address 2 lies abroad, with state EX, country 6076 and no complement or district; address 1
    // leaves the country null.
    exec(u8("insert into entrega (nreg, codigo, tipo, contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, "
            "paise) values "
            "(1, '300001', 'C', 'MARIA CONCEIÇÃO', 'RUA XV DE NOVEMBRO', '45', 'SALA 3', 'BATEL', 'CURITIBA', "
            "'PR', '80420.090', null),"
            "(2, '300001', 'C', 'ANA', 'AV DA LIBERDADE', '10', '', '', 'LISBOA', 'EX', '1250-096', 6076)"));
    exec(u8("insert into paises (codigo, nome) values (1058, 'BRASIL'), (6076, 'PORTUGAL')"));
    exec(u8("insert into transp (codigo, nome) values ('T01', 'TRANSPORTADORA ÁGUIA')"));
    exec(u8("insert into alunos (nreg, codigo, nome, serie) values (3, '300001', 'PEDRO HENRIQUE', '5A'), "
            "(4, '300002', 'LUÍSA', '2B')"));
    // A dataset that was already open would go on showing the rows it read before the insert.
    dm.Empr.close();
    dm.Empr.open();
}

} // namespace nvx::sales::teste
