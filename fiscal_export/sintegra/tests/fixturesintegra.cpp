/*
 * Loads one small December of 2026 into the test database and runs exports over it. The rows are
 * tied by key: NPED joins notes, operations and items, NBOOK joins items, stock and products, and
 * the coupon tables share printer numbers and NPED. The gera methods then write a file in the
 * temporary folder and leave its bytes in conteudo_. Many amounts are sums of rows in another
 * table, so a change to one row may need a matching change elsewhere.
 */
#include "fixturesintegra.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registrosintegra.h"

#include <QFile>

namespace nvx::fiscal_export::sintegra::teste {

void FixtureSintegra::SetUp()
{
    SistemaTest::SetUp();
    registraEscritores();
    // DTINVENTARIO is the date Registro74 wants for a period starting in December 2026 or January
    // 2027; with another date it refuses. CRT 3 leads to the code "1" in record 8804.
    exec("INSERT INTO EMPRESA (FILIAL, CGC, INSCR, RAZSOCIAL, CIDADE, ESTADO, FAX, ENDERECO, NUM, BAIRRO, CEP, CONTATO, "
         "TELRES, DTINVENTARIO, EMAIL, DTINICIO, CRT) VALUES ('001', '12.345.678/0001-90', '110.042.490.114', "
         "'LIVRARIA CENTRAL COMERCIO DE LIVROS LTDA', 'SAO JOSE DOS CAMPOS DO ALTO VALE', 'SP', '(12) 3333-4444', "
         "'RUA DAS FLORES', '123', 'CENTRO', '12245-000', 'MARIA', '(12) 3333-5555', '2026-12-31', "
         "'fiscal@livraria.com.br', '2001-03-15', 3)");
    // Another branch's company row, which the file never carries.
    exec("INSERT INTO EMPRESA (FILIAL, CGC, INSCR, RAZSOCIAL, ESTADO) VALUES ('000', '99.999.999/0001-99', '1', 'MATRIZ', 'RJ')");
    // The parties differ in the shape of their documents: a company with a registration, a
    // supplier whose number starts with zeros and whose registration is ISENTO, and a person with
    // a CPF and no registration.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, INSCR, ESTADO, ENDERECO, BAIRRO, CIDADE) VALUES "
         "('C00001', 'C', 'LIVRARIA BOA', 'LIVRARIA BOA LTDA', 'J', '11.222.333/0001-81', '110.042.490.114', 'RJ', "
         "'AV. BRASIL', 'CENTRO', 'RIO DE JANEIRO'), "
         "('F00001', 'F', 'EDITORA ZERO', 'EDITORA ZERO SA', 'J', '00.012.345/0001-00', 'ISENTO', 'MG', 'RUA A', '', "
         "'BELO HORIZONTE'), "
         "('C00002', 'C', 'JOSE', 'JOSE DA SILVA', 'F', '123.456.789-01', '', 'SP', 'RUA B', 'VILA', 'SAO PAULO')");
    // Each call binds fourteen values in the order of the question marks; the other columns are
    // fixed in the text.
    const char* nf = "INSERT INTO NFISCAL (NPED, NF, SERIE, ES, CLIFORN, TIPOCF, TPNF, UF, DTEMISSAO, DTCAD, NOSSANF, FILIAL, "
                     "NATOP, CODFISCAL, VLCONTABIL, VLFRETE, VLSEG, VLACESS, FRETECTA, STATUSNF) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, '001', ?, ?, ?, 0, 0, 0, ?, 0)";
    // 32.08 is the sum of the note's two items, 18.00 and 12.349, plus 1.23 of IPI and 0.50 of ST:
    // 32.079, rounded.
    exec(nf, {1, 1234, "1", "S", "C00001", "CL", "NE", "2026-12-05", "2026-12-05", true, "VENDA", "5102", 32.08, "1"});
    exec(nf, {2, 555, "0", "E", "F00001", "FF", "NF", "2026-12-03", "2026-12-03", false, "COMPRA", "1102", 60.0, "2"});
    exec(nf, {3, 1235, "1", "C", "C00001", "CL", "NE", "2026-12-06", "2026-12-06", true, "VENDA", "5102", 20.0, "1"});
    // Only this note and the two inserted after 101's kind of row, all of series D, reach records
    // 61 and 61R. Note 101 is cancelled and shares its day with 100, so it widens the number range
    // without adding amounts.
    exec(nf, {4, 100, "D", "S", "C00002", "CL", "NF", "2026-12-10", "2026-12-10", true, "VENDA", "5102", 19.0, "1"});
    exec(nf, {5, 101, "D", "C", "C00002", "CL", "NF", "2026-12-10", "2026-12-10", true, "VENDA", "5102", 9.0, "1"});
    exec(nf, {6, 102, "D", "S", "C00002", "CL", "NF", "2026-12-11", "2026-12-11", true, "VENDA", "5102", 27.0, "1"});
    const char* ctr = "INSERT INTO CTR (NPED, NF, SERIE, ES, CLIFORN, TPNF, FILIAL, OP) VALUES (?, ?, ?, ?, ?, ?, '001', ?)";
    // The series D notes get no CTR row, since notasSerieD joins NFISCAL directly to MOVCLI.
    exec(ctr, {1, 1234, "1", "S", "C00001", "NE", "2"});
    exec(ctr, {2, 555, "0", "E", "F00001", "NF", "4"});
    exec(ctr, {3, 1235, "1", "C", "C00001", "NE", "2"});
    // The latest consignment purchase and examination of the inventory's product.
    exec(ctr, {50, 0, "", "E", "F00001", "", "5"});
    // Operations 50 and 60 have no NFISCAL row, so they serve the search for the holder without
    // entering the notes. OP 5 leads to F00001 and OP 1 to C00001.
    exec(ctr, {60, 0, "", "S", "C00001", "", "1"});
    const char* item = "INSERT INTO %1 (NPED, NBOOK, UN, QTDE, PRLISTA, PRUNIT, VLVENDA, CFOP, ALIQICMS, BASEICMS, VICMS, "
                       "BASEIPI, VIPI, BASEICMSST, VST, ORIG, CST, VFRETE, VSEG, VOUTRO) "
                       "VALUES (?, ?, 'UN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The table name is put in as text because a placeholder can stand only for a value.
    const QString cli = QString::fromLatin1(item).arg("MOVCLI");
    const QString forn = QString::fromLatin1(item).arg("MOVFOR");
    // Note 1 has null freight, insurance and other charges on its items while the other items have
    // 0, so both cases are present.
    const QVariant nulo;
    exec(cli, {1, "000010", 2, 10.0, 9.0, 18.0, "5102", 18.0, 18.0, 3.24, 0, 0, 0, 0, "0", "040", nulo, nulo, nulo});
    // Three decimals tell cutting from rounding: 12.349 is 12.34 when cut and 12.35 when rounded.
    exec(cli, {1, "000011", 1, 12.349, 12.349, 12.349, "5102", 18.0, 12.349, 2.22, 12.349, 1.23, 12.349, 0.5, "", "40", nulo,
               nulo, nulo});
    exec(forn, {2, "000010", 10, 10.0, 6.0, 60.0, "1102", 0.0, 0, 0, 0, 0, 0, 0, "0", "41", 0, 0, 0});
    exec(cli, {3, "000012", 1, 20.0, 20.0, 20.0, "5102", 18.0, 20.0, 3.6, 0, 0, 0, 0, "0", "00", 0, 0, 0});
    exec(cli, {4, "000010", 1, 9.0, 9.0, 9.0, "5102", 18.0, 9.0, 1.62, 0, 0, 0, 0, "0", "00", 0, 0, 0});
    // An item without rate or base: in record 61 its 10.00 goes whole into the untaxed value, on a
    // record apart from the 18% item of the same note.
    exec(cli, {4, "000013", 2, 5.0, 5.0, 10.0, "5102", 0.0, 0, 0, 0, 0, 0, 0, "0", "40", 0, 0, 0});
    exec(cli, {5, "000010", 1, 9.0, 9.0, 9.0, "5102", 18.0, 9.0, 1.62, 0, 0, 0, 0, "0", "00", 0, 0, 0});
    // The same product as in note 100 but at 7%, so 61R writes it a second time, with a quantity
    // of 3000 thousandths and a value of 2700 cents.
    exec(cli, {6, "000010", 3, 9.0, 9.0, 27.0, "5102", 7.0, 27.0, 1.89, 0, 0, 0, 0, "0", "00", 0, 0, 0});
    // possuidor reaches an operation through its items, so without this row and the next one the
    // inventory of 000010 would be refused.
    exec(forn, {50, "000010", 2, 10.0, 6.0, 12.0, "1917", 0.0, 0, 0, 0, 0, 0, 0, "0", "41", 0, 0, 0});
    exec(cli, {60, "000010", 1, 30.0, 30.0, 30.0, "5915", 0.0, 0, 0, 0, 0, 0, 0, "0", "41", 0, 0, 0});

    // Type P gives record 75 non-zero rates: IPI "00500", ICMS "1800" and reduction "03333". With
    // the price of 50 and ST of 40, the ST base of 000011 is 7000 cents.
    exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, UN, IPI, ICMS, REDICMS, ST) VALUES "
         "('L', 'LIVRO', '49019900', 'UN', 0, 0, 0, 0), ('P', 'PAPELARIA', '48201000', 'PC', 5, 18, 33.33, 40)");
    // Product 000013 is sold in note 100 but is left out here and out of the coupons, so record 75
    // falls back to LIVROS DIVERSOS for it.
    exec("INSERT INTO LIVROS (NBOOK, TITLE, TPPROD, SELLPR, ISBN1) VALUES "
         "('000010', 'O PEQUENO PRINCIPE', 'L', 30, '9788522005239'), ('000011', 'DICIONARIO ILUSTRADO', 'P', 50, '')");
    // 000010 gives three records 74, worth 150.00, 60.00 and 30.00. 000011 has no stock and gives
    // none.
    exec("INSERT INTO MOVEST (FILIAL, NBOOK, SDANT, CONSIG, EXAME, PRECO) VALUES ('001', '000010', 5, 2, 1, 30), "
         "('001', '000011', 0, 0, 0, 50)");

    // Two printers, one reduction each; the second prints on a day without a reduction.
    exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO) VALUES ('001', 'BE050000000000000001'), ('001', 'BE050000000000000002'), "
         "('002', 'BE090000000000000009')");
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, COO_INICIAL, COO, CRO, DATA, GT, VDBRUTADIARIA) VALUES "
         "('BE050000000000000001', '001', 10, 100, 120, 1, '2026-12-05', 1234567, 3700), "
         "('BE050000000000000002', '001', 20, 50, 60, 1002, '2026-12-06', 5000, 1500)");
    // For the first printer 25, 10 and 2 add up to 37, which matches the 3700 in R02 and the
    // coupon of 37 in R04; the second has 15 against 1500.
    exec("INSERT INTO R03 (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL, DATA, VALORACUMULADO) VALUES "
         "('BE050000000000000001', '001', 10, '01T1800', '2026-12-05', 25), "
         "('BE050000000000000001', '001', 10, 'F1', '2026-12-05', 10), "
         "('BE050000000000000001', '001', 10, 'Can-T', '2026-12-05', 2), "
         "('BE050000000000000002', '001', 20, 'F1', '2026-12-06', 15)");
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, NF, DATA, VLPED, CANC) VALUES "
         "('001', 1, 'BE050000000000000001', 100, '2026-12-05', 37, 'N'), "
         "('001', 2, 'BE050000000000000002', 50, '2026-12-06', 15, 'N'), "
         "('001', 3, 'BE050000000000000002', 51, '2026-12-07', 9, 'N')");
    const char* cupom = "INSERT INTO R05 (FILIAL, NPED, NITEM, NUMERODEFABRICACAO, NF, DATA, CODIGO, DESCRICAO, UNIDADE, QTDE, "
                        "VLVENDA, TOTALIZADORPARCIAL, CANC) VALUES ('001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString ecf1 = "BE050000000000000001", ecf2 = "BE050000000000000002";
    // The three items of coupon 1 repeat the R03 amounts of the first printer, one for each
    // totaliser.
    exec(cupom, {1, 1, ecf1, 100, "2026-12-05", "000010", "PEQUENO PRINCIPE", "UN", 1.0, 25.0, "01T1800", "N"});
    exec(cupom, {1, 2, ecf1, 100, "2026-12-05", "9788535902775", "AGENDA 2027", "CX", 2.0, 10.0, "F1", "N"});
    exec(cupom, {1, 3, ecf1, 100, "2026-12-05", "000010", "PEQUENO PRINCIPE", "UN", 1.0, 2.0, "Can-T", "S"});
    // XYZ is not in LIVROS and has no unit, so record 75 takes its description from here and falls
    // back to UN.
    exec(cupom, {2, 1, ecf2, 50, "2026-12-06", "XYZ", "CANETA AZUL", "", 1.5, 15.0, "F1", "N"});
    exec(cupom, {3, 1, ecf2, 51, "2026-12-07", "000010", "PEQUENO PRINCIPE", "UN", 1.0, 9.0, "01T1800", "N"});
    // A busier day on each printer: 55 more items over three coupons, the codes and the
    // totalisers (two rates, substitution, exempt, cancelled) taken in turn.
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, NF, DATA, VLPED, CANC) VALUES "
         "('001', 4, 'BE050000000000000001', 101, '2026-12-05', 200, 'N'), "
         "('001', 5, 'BE050000000000000001', 102, '2026-12-05', 150, 'N'), "
         "('001', 6, 'BE050000000000000002', 52, '2026-12-06', 200, 'N')");
    const struct {
        const char* codigo;
        const char* descricao;
        const char* unidade;
    } produtos[] = {{"000010", "PEQUENO PRINCIPE", "UN"}, {"9788535902775", "AGENDA 2027", "CX"}, {"XYZ", "CANETA AZUL", ""},
                    {"000011", "DICIONARIO", "PC"}};
    const char* totalizadores[] = {"01T1800", "F1", "02T0700", "I1", "Can-T"};
    const struct {
        int nped, nf, itens;
        const char* ecf;
        const char* data;
    } cupons[] = {{4, 101, 20, "BE050000000000000001", "2026-12-05"},
                  {5, 102, 15, "BE050000000000000001", "2026-12-05"},
                  {6, 52, 20, "BE050000000000000002", "2026-12-06"}};
    // k runs on across the coupons while n restarts at 1 in each. As 4 and 5 share no factor, any
    // 20 items in a row cover every pair of product and totaliser.
    int k = 0;
    for (const auto& c : cupons)
        for (int n = 1; n <= c.itens; ++n, ++k) {
            const auto& p = produtos[k % 4];
            const QString totalizador = QString::fromLatin1(totalizadores[k % 5]);
            const int qtde = 1 + k % 3;
            // For k = 4 this is product 000010 on Can-T, quantity 2 and value 2 * 9 = 18, marked
            // as cancelled. The CANC flag follows the totaliser, so the two agree on every row.
            exec(cupom, {c.nped, n, c.ecf, c.nf, c.data, p.codigo, p.descricao, p.unidade, qtde, qtde * (5 + k % 7),
                         totalizador, totalizador == "Can-T" ? "S" : "N"});
        }
}

bool FixtureSintegra::gera(EstadoExportacao& e)
{
    // The previous file goes first, so a run that writes nothing leaves conteudo_ empty and not
    // filled with old bytes.
    QFile::remove(arquivo());
    const ResultadoArquivo r = CriaArqCtbl(e, arquivo());
    QFile f(arquivo());
    conteudo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return r.gravado;
}

bool FixtureSintegra::gera(const QString& layout, const QDate& inicio, const QDate& fim, bool comCupons)
{
    // The branch is fixed at 001, the one that owns the notes, stock and coupons of this period.
    // The layout must be one of the names given to registraEscritor.
    EstadoExportacao e(conn());
    e.layout = layout;
    e.inicio = inicio;
    e.fim = fim;
    e.filial = QStringLiteral("001");
    e.vTemNVCASH = comCupons;
    return gera(e);
}

} // namespace nvx::fiscal_export::sintegra::teste
