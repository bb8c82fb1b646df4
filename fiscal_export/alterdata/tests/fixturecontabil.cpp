/*
 * Fills a test database with one company's December 2026, runs the ALTERDATA export over it and
 * keeps the result for tests to inspect. `SetUp` inserts parties, invoices with their operations
 * and items, products and printer coupons, with amounts chosen so that sums and selections can be
 * told apart. A run then writes the file, reads it back into `conteudo_` and splits it into
 * `linhas_`. Each run replaces both, so `registros` answers for the latest one.
 */
#include "fixturecontabil.h"
#include "fiscal_export/alterdata/alterdata.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"

#include <QFile>

namespace nvx::fiscal_export::contabil::teste {

// The rows are tied by values repeated from one insert to another (numbers, party codes, product
// codes, printer serials), so a change to one of them must be carried to the others.
void FixtureContabil::SetUp()
{
    SistemaTest::SetUp();
    alterdata::registraEscritores();
    exec("INSERT INTO EMPRESA (FILIAL, CGC, INSCR, RAZSOCIAL, CIDADE, ESTADO, CODMUN, CRT) VALUES ('001', "
         "'12.345.678/0001-90', '0123456-78', 'LIVRARIA DO RECIFE LTDA', 'RECIFE', 'PE', 2611606, 3)");
    exec("INSERT INTO PAISES (CODIGO, BACEN, NOME) VALUES (1, 1058, 'BRASIL'), (2, 2496, 'ESTADOS UNIDOS')");
    // The parties cover the cases of the taxpayer test. F00001 has a CNPJ and a state
    // registration; F00002 is "ISENTO"; C00001 has an 11-digit CPF; C00003 is foreign ("EX"),
    // without a document, so its number is written as 14 zeros. F00002 and C00003 also have no
    // registration date.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, INSCR, ESTADO, ENDERECO, NUM, COMPLEMENTO, BAIRRO, "
         "CIDADE, CEP, TELRES, TELCOM, PAIS, CODMUN, DTCAD, EMAIL, IM) VALUES "
         "('F00001', 'F', 'EDITORA UM', 'EDITORA UM SA', 'J', '11.222.333/0001-81', '110.042.490.114', 'SP', 'RUA A', "
         "'10', 'SALA 2', 'CENTRO', 'SAO PAULO', '01001-000', '(11) 3333-4444', '1133334444', 1, 3550308, '2020-05-17', "
         "'um@editora.com', '123'), "
         "('F00002', 'F', 'GRAFICA DOIS', 'GRAFICA DOIS LTDA', 'J', '22.333.444/0001-05', 'ISENTO', 'PE', 'RUA B', '5', '', "
         "'BOA VISTA', 'RECIFE', '50050-000', '', '', 1, 2611606, NULL, '', ''), "
         "('C00001', 'C', 'JOSE', 'JOSE DA SILVA', 'F', '123.456.789-09', '', 'PE', 'RUA C', '1', 'AP 3', 'BOA VIAGEM', "
         "'RECIFE', '51020-000', '(81) 9999-8888', '', 1, 2611606, '2019-01-02', 'jose@mail.com', ''), "
         "('C00003', 'C', 'BOOKS INC', 'BOOKS INC', 'J', '', '', 'EX', '5TH AVENUE', '100', '', 'MANHATTAN', 'NEW YORK', "
         "'', '', '', 2, 9999999, NULL, '', '')");
    // Series, branch and `STATUSNF` are fixed, so the documents differ only in the twelve bound
    // values.
    const char* nf = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                     "NATOP, CODFISCAL, XML, STATUSNF) VALUES (?, ?, '1', ?, ?, ?, ?, ?, ?, ?, '001', ?, ?, ?, 0)";
    // As long as the 44 positions of the `xml` field in record "001". Only the first invoice has
    // it; the others are left empty.
    const QString chave = QStringLiteral("26261212345678000190550010000012341000012345");
    exec(nf, {1, 1234, "S", "C00001", "CL", "NE", "2026-12-05", "2026-12-05", true, "VENDA DE MERCADORIA", "5102", chave});
    // Issued on the 3rd and registered on the 4th, so the two dates can be told apart. It is
    // inserted second but comes first in a selection ordered by issue date.
    exec(nf, {2, 555, "E", "F00001", "FF", "NF", "2026-12-03", "2026-12-04", false, "COMPRA", "1102", ""});
    exec(nf, {3, 1235, "C", "C00003", "CL", "NE", "2026-12-06", "2026-12-06", true, "EXPORTACAO", "7102", ""});
    exec(nf, {4, 77, "S", "C00001", "CL", "NC", "2026-12-07", "2026-12-07", true, "VENDA", "5405", ""});
    exec(nf, {5, 556, "E", "F00001", "FF", "NE", "2026-12-10", "2026-12-10", false, "COMPRA", "1102", ""});
    exec(nf, {6, 557, "E", "F00001", "FF", "NE", "2026-12-11", "2026-12-11", false, "COMPRA", "1102", ""});
    exec(nf, {7, 900, "E", "F00002", "FF", "NE", "2026-12-12", "2026-12-12", false, "COMPRA", "1403", ""});
    // A voided number has no `NPED` and takes its kind from `STATUS`. "I" is not one of the kinds
    // the books write, and its date places it between documents 4 and 5.
    exec("INSERT INTO NFINUTIL (NF, SERIE, ES, CLIFORN, TIPO, STATUS, DTEMISSAO, DTCAD, FILIAL, XML) VALUES "
         "(1236, '1', 'S', 'C00003', 'C', 'I', '2026-12-08', '2026-12-08', '001', '')");
    // Items reach their document through this header by number, series, party, kind and branch, so
    // these values must match those in `NFISCAL`.
    const char* ctr = "INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, FPG, BX) VALUES (?, ?, '1', ?, ?, ?, '001', ?, ?)";
    exec(ctr, {1, 1234, "S", "C00001", "NE", "DN", "1"});
    exec(ctr, {2, 555, "E", "F00001", "NF", "BR", "1"});
    // `BX` "0" is what selects the items of a cancelled document. Operation 30 agrees with this
    // one in all the other values, so only `BX` keeps its 9 x 10,00 out and leaves the total at
    // 40,00.
    exec(ctr, {3, 1235, "C", "C00003", "NE", "DN", "0"});
    // A later operation on the cancelled number that did not go through.
    exec(ctr, {30, 1235, "C", "C00003", "NE", "DN", "1"});
    exec(ctr, {4, 77, "S", "C00001", "NC", "", "1"});
    exec(ctr, {5, 556, "E", "F00001", "NE", "DN", "1"});
    exec(ctr, {6, 557, "E", "F00001", "NE", "DN", "1"});
    exec(ctr, {7, 900, "E", "F00002", "NE", "DN", "1"});
    // The table name cannot be bound, so it replaces %1. Freight, insurance and other charges are
    // 0 in all rows, so a group's accounting value here is gross less discount plus ST and IPI.
    const char* item = "INSERT INTO %1 (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, CFOP, CST, ALIQICMS, BASEICMS, VICMS, BASEIPI, "
                       "VIPI, ALIQIPI, BASEICMSST, VST, VFRETE, VSEG, VOUTRO, TPPROD, NCM, CSTIPI, CSTPIS, CSTCOFINS, MVA, "
                       "ALIQICMSST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, '53', '01', '01', ?, ?)";
    const QString cli = QString::fromLatin1(item).arg("MOVCLI");
    const QString forn = QString::fromLatin1(item).arg("MOVFOR");
    // A book of 3 x 10,00 sold at 8,00 and a stationery item in the same CFOP, CST and rate.
    exec(cli, {1, "000010", "UN", 3, 10.0, 8.0, "5102", "000", 18.0, 29.0, 5.22, 0, 0, 0, 0, 0, "L", "49019900", 0, 0});
    // Together the two rows give gross 35,00, discount 6,00 and value 29,00. That is the ICMS base
    // carried by the book's row alone, and 18 % of it is 5,22.
    exec(cli, {1, "000011", "PC", 1, 5.0, 5.0, "5102", "000", 18.0, 0, 0, 0, 0, 0, 0, 0, "P", "48201000", 0, 0});
    // Two CFOPs on one entry: IPI on the first, ST on the second; 2 x 50,00 bought at 40,00.
    exec(forn, {2, "000010", "UN", 2, 50.0, 40.0, "1102", "000", 0.0, 0, 0, 100.0, 1234.5, 10.0, 0, 0, "L", "49019900", 0, 0});
    // This group is worth 20,00 + 3,00 of ST = 23,00. The book's group is worth 100,00 - 20,00 +
    // 1.234,50 of IPI = 1.314,50, an amount that needs the thousands separator.
    exec(forn, {2, "000011", "PC", 1, 20.0, 20.0, "1403", "010", 18.0, 20.0, 3.6, 0, 0, 0, 25.0, 3.0, "P", "48201000", 40.0,
                18.0});
    // The cancelled export: its valid operation at 7.5 %, and the one that did not go through.
    exec(cli, {3, "000012", "UN", 1, 40.0, 40.0, "7102", "041", 7.5, 40.0, 3.0, 0, 0, 0, 0, 0, "L", "49019900", 0, 0});
    exec(cli, {30, "000010", "UN", 9, 10.0, 10.0, "7102", "041", 7.5, 90.0, 6.75, 0, 0, 0, 0, 0, "L", "49019900", 0, 0});
    // Not a book, so its value is the price sold, 20 x 5,00 = 100,00, without discount.
    exec(cli, {4, "000011", "PC", 20, 5.0, 5.0, "5405", "060", 0.0, 0, 0, 0, 0, 0, 0, 0, "P", "48201000", 0, 0});
    exec(forn, {5, "000012", "UN", 1, 30.0, 30.0, "1102", "000", 0.0, 0, 0, 0, 0, 0, 0, 0, "L", "49019900", 0, 0});
    exec(forn, {6, "000013", "UN", 1, 30.0, 30.0, "1102", "000", 0.0, 0, 0, 0, 0, 0, 0, 0, "L", "49019900", 0, 0});
    // Worth 10,00 + 2,00 of ST = 12,00, from the supplier registered as "ISENTO".
    exec(forn, {7, "000011", "PC", 1, 10.0, 10.0, "1403", "010", 18.0, 10.0, 1.8, 0, 0, 0, 12.0, 2.0, "P", "48201000", 0, 0});

    // The ICMS of the types is 0 for "L" and null for "P", two cases a reader must keep apart.
    // Type "L" has PIS and COFINS codes "06" where the item rows have "01", which shows whether a
    // value came from the type or from the item.
    exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, UN, ICMS, CSTIPIS, CSTPIS, CSTCOFINS, CSTIPIE) VALUES "
         "('L', 'LIVROS EM GERAL', '49019900', 'UN', 0, '53', '06', '06', '03'), "
         "('P', 'PAPELARIA', '48201000', 'PC', NULL, '50', '01', '01', '00')");
    exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, ISBN1, DTCAD) VALUES "
         "('000010', 'O PEQUENO PRINCIPE', 'L', '9788522005239', '2020-01-01'), "
         "('000011', 'CADERNO | 96 FOLHAS', 'P', '7891234567895', NULL), "
         "('000012', 'DOM CASMURRO', 'L', '9788535902775', '2021-03-04'), "
         "('000013', 'MEMORIAS POSTUMAS', 'L', '9788535902782', '2021-03-04')");

    // Two printers with one reduction each.
    const QString ecf1 = QStringLiteral("BE050000000000000001"), ecf2 = QStringLiteral("BE050000000000000002");
    // These amounts are in cents: 15000 is the 150,00 of coupons 11 and 12, and 1500 the 15,00 of
    // coupon 13.
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, CRO, CAIXA, MODECF, DATA, GT, VDBRUTADIARIA) VALUES "
         "(?, '001', 10, 2, '01', 'MP-4200 TH FI II', '2026-12-05', 1234567, 15000), "
         "(?, '001', 20, 3, '02', 'DR700', '2026-12-06', 500000, 1500)",
         {ecf1, ecf2});
    // Here the amounts are not in cents: 5 matches the cancelled item of coupon 11 and 10 its
    // discount.
    exec("INSERT INTO R03 (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL, VALORACUMULADO) VALUES "
         "(?, '001', 10, 'Can-T', 5), (?, '001', 10, 'DT', 10), (?, '001', 20, 'DT', 0)",
         {ecf1, ecf1, ecf2});
    const char* cupom = "INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, NF, DATA, DTPED, CAIXA, CANC, CPFCNPJCLI, VLPED, "
                        "DESCONTO) VALUES ('001', ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?)";
    // The valid items are 33,33, 33,33 and 33,34. A discount of 10,00 shared in proportion and
    // rounded item by item gives 3,33 three times, one cent short of the total.
    exec(cupom, {11, ecf1, 100, "2026-12-05", "2026-12-05", "01", "", 100.0, 10.0});
    exec(cupom, {12, ecf1, 101, "2026-12-05", "2026-12-05", "01", "123.456.789-09", 50.0, 0.0});
    // The coupon has the same number as invoice 1234, so a number alone does not identify a
    // document.
    exec(cupom, {13, ecf2, 1234, "2026-12-06", "2026-12-06", "02", "", 15.0, 0.0});
    // A coupon of total 0 is never exported.
    exec(cupom, {14, ecf2, 1235, "2026-12-06", "2026-12-06", "02", "", 0.0, 0.0});
    const char* item5 = "INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, NF, DATA, CODIGO, DESCRICAO, UNIDADE, QTDE, "
                        "VLUNIT, VLVENDA, DESCITEM, TOTALIZADORPARCIAL, CANC) VALUES ('001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    exec(item5, {11, 1, ecf1, 100, "2026-12-05", "000010", "PEQUENO PRINCIPE", "UN", 1.0, 33.33, 33.33, 0, "01T1800", "N"});
    // Cancelled, and left out of the coupon's total: the other three items already make 100,00.
    exec(item5, {11, 2, ecf1, 100, "2026-12-05", "000010", "PEQUENO PRINCIPE", "UN", 1.0, 5.0, 5.0, 0, "01T1800", "S"});
    // The code is the ISBN1 of product 000011 rather than its `NBOOK`.
    exec(item5, {11, 3, ecf1, 100, "2026-12-05", "7891234567895", "CADERNO", "PC", 1.0, 33.33, 33.33, 0, "F1", "N"});
    // "XYZ" matches no product by either code, and the unit is empty, so the coupon's own
    // description is all there is.
    exec(item5, {11, 4, ecf1, 100, "2026-12-05", "XYZ", "CANETA", "", 2.0, 16.67, 33.34, 0, "I1", "N"});
    exec(item5, {12, 1, ecf1, 101, "2026-12-05", "000012", "DOM CASMURRO", "UN", 1.0, 50.0, 50.0, 0, "01T1800", "N"});
    exec(item5, {13, 1, ecf2, 1234, "2026-12-06", "000011", "CADERNO", "PC", 1.0, 15.0, 15.0, 0, "F1", "N"});
}

// Sets only the period, the branch and the company code. Layout and document types are left to the
// callers.
void FixtureContabil::preparaEstado(EstadoExportacao& e) const
{
    e.inicio = QDate(2026, 12, 1);
    e.fim = QDate(2026, 12, 31);
    e.filial = QStringLiteral("001");
    e.EdtCodEmpr = QStringLiteral("42");
}

bool FixtureContabil::geraAlterdata(EstadoExportacao& e)
{
    e.layout = QStringLiteral("ALTERDATA");
    const ResultadoArquivo r = CriaArqCtbl(e, arquivo());
    QFile f(arquivo());
    conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // Decoding one character per byte keeps the field positions countable, and accented letters
    // have the same codes in Latin-1 as in Windows-1252.
    linhas_ = QString::fromLatin1(conteudo_).split(QStringLiteral("\r\n"));
    // The CR LF after the last record leaves an empty piece at the end. An empty or unreadable
    // file also gives one, so `linhas_` ends up without lines.
    if (!linhas_.isEmpty() && linhas_.last().isEmpty())
        linhas_.removeLast();
    return r.gravado;
}

bool FixtureContabil::geraAlterdata(int tipoNF, int rgTipoNF)
{
    EstadoExportacao e(conn());
    preparaEstado(e);
    e.TipoNF = tipoNF;
    e.RGTipoNF = rgTipoNF;
    return geraAlterdata(e);
}

// Keeps the order of the file. The code must be given whole: "00" would match "001", "002", "003"
// and "009" alike.
QStringList FixtureContabil::registros(const QString& tipo) const
{
    QStringList l;
    for (const QString& r : linhas_)
        if (r.startsWith(tipo))
            l << r;
    return l;
}

} // namespace nvx::fiscal_export::contabil::teste
