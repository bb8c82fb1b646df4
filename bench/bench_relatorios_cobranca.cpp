// The collection reports over a large base (2,000,000 MOVFIN rows by default, size in
// NVX_BENCH_MOVFIN, 200,000 of them received in the year by 20,000 customers who also
// have open titles; 1,000,000 products, size in NVX_BENCH_PRODUTOS, with 50,000 open
// reservation and quote items), on SQLite and, when the test server is configured,
// PostgreSQL, each beside its baseline:
// - "Recebimentos" over the year: the selection, the report to PDF, the sheet and the
//   accountant's text file, beside the plain statement, the report engine, the sheet
//   writer and the record builder on the same rows;
// - the collection letters of 5,000 marked customers to PDF, beside the same rows read
//   by a plain statement and laid out by the report engine alone, a run per customer,
//   with as many plain labels and fields as a letter has, printing the letter's texts;
// - "Produtos sem Pedido ao Fornecedor" over the whole branch with its report to PDF,
//   beside one plain grouped statement and the report engine on its rows; the
//   selection alone against the statement alone is "x_sql".
// Each measured run gives its ratio to its baseline ("x_base").
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "boleto/legacy/banks/registrofixo.h"
#include "core/testing/esquemas.h"
#include "orders/produtosreservados.h"
#include "orders/tfrmrsemped.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/reportband.h"
#include "platform/sheet/escritorxlsx.h"
#include "receivables/cartacobranca.h"
#include "receivables/planilhacobranca.h"
#include "receivables/recebimentos.h"
#include "receivables/tfrmrcarta.h"
#include "receivables/tfrmrreceb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

using namespace nvx;

namespace {

const int Linhas = nvx::bench::tamanho("NVX_BENCH_MOVFIN", 2000000);
// Received and open titles are cut out of Linhas and preencheMovfin is asked for the remainder: by
// default 200,000 received, 100,000 open and 1,700,000 others. That gives a customer ten received
// and five open titles.
const int Recebidos = Linhas / 10, Abertos = Linhas / 20, Clientes = 20000, Cartas = 5000;
const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000), Itens = 50000;

// bases holds the loaded databases, base the baseline times, by engine and then by name. A
// baseline benchmark writes its entry and the measured one reads it later in the same process.
nvx::bench::BaseBench bases[2];
std::map<std::string, double> base[2];

// dias is an SQL expression for days after 1 January: x % 365 runs from 0, which is 2026-01-01, to
// 364, which is 2026-12-31. The parentheses matter in SQLite, where || binds tighter than % and
// would otherwise join the sign to x before the remainder is taken.
QString diaDoAno(const nvx::bench::Gerador& g, const QString& dias)
{
    return g.pg ? QStringLiteral("(date '2026-01-01' + (%1))").arg(dias)
                : QStringLiteral("date('2026-01-01', '+' || (%1) || ' days')").arg(dias);
}

// Keys are formulas over the row number x, so rows of different tables meet without being looked
// up. A changed formula or offset has to change wherever the same key is built.
void preenche(db::Connection& c)
{
    c.beginTransaction();
    const nvx::bench::Gerador g{c.backend() == db::Backend::PostgreSQL};
    nvx::bench::preencheMovfin(c, Linhas - Recebidos - Abertos, 50000);
    // Gives the code 800000 + x % 20000 as SQL text, so title 20001 belongs to customer 800001.
    // The space after the modulo sign keeps QString::arg from taking it for a place marker.
    const QString cliente = g.codigo(QStringLiteral("800000 + x % %1").arg(Clientes));
    g.insere(c, Clientes,
             QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, BAIRRO, CIDADE, "
                            "ESTADO, CEP, TELRES, CONTATO, EMAIL, ATIVO)"),
             g.codigo(QStringLiteral("800000 + x"))
                 + QStringLiteral(", 'C', 'CLIENTE DA LIVRARIA', 'CLIENTE DA LIVRARIA LTDA', 'F', '12345678909', "
                                  "'Rua das Flores', '45', 'Tijuca', 'Rio de Janeiro', 'RJ', '20500-100', '2123456789', "
                                  "'MARIA', 'cliente@exemplo.com.br', 'S'"));
    // Received titles: two instalments an invoiced order, credited through the year.
    g.insere(c, Recebidos,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                            "VLACRESC, VLDESC, DTVENCTO, DTPGTO, DTBANCO, DTLCTO, NDOCTO, BANCO, CONTA)"),
             QStringLiteral("'C', %1, '001', 2000000 + x / 2, 300000 + x / 2, 1 + x % 2, 'BR', 'S', 'C', 100, 100 + x % 7, "
                            "x % 7, 0, %2, %2, %2, '2025-12-01', %3, '237/09', '1234'")
                 .arg(cliente, diaDoAno(g, QStringLiteral("x % 365")),
                      g.pg ? QStringLiteral("lpad(x::text, 10, '0')") : QStringLiteral("printf('%010d', x)")));
    // One invoice serves two titles: titles 6 and 7 both carry order 2000003, which is row 3 here.
    // The issue date of 2025-12-01 falls after the 2021 lower limit, so the received titles pass
    // that filter.
    g.insere(c, Recebidos / 2,
             QStringLiteral("INSERT INTO NFISCAL (NPED, NF, FILIAL, DTEMISSAO, VLCONTABIL, TPNF, CODFISCAL)"),
             QStringLiteral("2000000 + x, 300000 + x, '001', '2025-12-01', 200, 'NE', '5102'"));
    // Open titles: each customer has some due in the year.
    g.insere(c, Abertos,
             QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLVENCTO, VLPGTO, "
                            "DTVENCTO, DTPGTO, DTLCTO, NDOCTO)"),
             QStringLiteral("'C', %1, '001', 3000000 + x, 0, '1', 'BR', 'N', 'C', 100, 100, %2, %2, '2025-12-01', %3")
                 .arg(cliente, diaDoAno(g, QStringLiteral("x % 365")),
                      g.pg ? QStringLiteral("lpad(x::text, 10, '0')") : QStringLiteral("printf('%010d', x)")));
    // The catalogue, its stock in the branch, and the reserved items: quote items and
    // sent reservations of one product in twenty, some of them on order.
    g.insere(c, Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, PUBLISHER, CST, LIST, DISC, DI)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO ' || x, 'AUTOR', '1', ")
                 + g.codigo(QStringLiteral("900000 + x % 200")) + QStringLiteral(", '01', 50, 10, 'D'"));
    // The 200 publishers match the 900000 + x % 200 used for the products above; product 201 has
    // publisher 900001.
    g.insere(c, 200, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN)"),
             g.codigo(QStringLiteral("900000 + x")) + QStringLiteral(", 'F', 'EDITORA ' || x, 'ED' || x"));
    g.insere(c, Produtos, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, RESERVA, QTPED)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '001', x % 3, 0, 0, 0"));
    // One header for the quotes, one for the reservations and one for the supplier orders. Headers
    // 2 and 3 carry env 'E' because the baseline's sums count the items of sent orders; with 'P'
    // there, their items would drop out.
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, PRIORI) VALUES "
                          "(1, 'O', 'P', '800000', '001', '2026-01-10', 0), (2, 'R', 'E', '800001', '001', '2026-01-10', 0), "
                          "(3, 'P', 'E', '900000', '001', '2026-01-10', 0)"));
    // Takes one product in twenty: row 3 is product 000060. The modulo starts over when the
    // catalogue is too small for 25,000 steps of twenty.
    const QString produto = g.codigo(QStringLiteral("(x * 20) % %1").arg(Produtos));
    g.insere(c, Itens / 2, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, PRUNIT, FILIAL)"),
             QStringLiteral("1, %1, 5, 0, 'R', 45, '001'").arg(produto));
    // The offset of 10 keeps the reservations off the quoted products at the default size: row 3
    // is 000070. With two units reserved and x % 3 in stock, 000070 lacks one and 000050 lacks
    // none.
    g.insere(c, Itens / 2, QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT, FILIAL)"),
             QStringLiteral("2, %1, 2, 0, 40, '001'").arg(g.codigo(QStringLiteral("(x * 20 + 10) % %1").arg(Produtos))));
    // One quoted product in five is also on order for 3 units. Of 5 reserved, 000100 has 1 in
    // stock and 3 coming, so 1 is missing; 000200 has 2 in stock, so nothing is.
    g.insere(c, Itens / 10, QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILIAL)"),
             QStringLiteral("3, %1, 3, 0, '001'").arg(g.codigo(QStringLiteral("(x * 100) % %1").arg(Produtos))));
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, CGC, CIDADE) VALUES ('001', '11222333000181', 'Rio de Janeiro')"));
    c.commit();
    // Runs after the commit, over the complete rows, so that the planner of either engine has
    // statistics on them when the first benchmark queries the base.
    c.exec(QStringLiteral("ANALYZE"));
}

// Each benchmark calls this first and returns at once on false, so nothing is then timed or
// stored.
bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// Returns a reference, so the same call stores a baseline and reads it back. An entry not yet
// written reads as 0, because the map creates it on access.
double& baseDe(db::Backend backend, const char* nome)
{
    return base[nvx::bench::motor(backend)][nome];
}

// The same dates and branch as the baseline binds by hand; a change in one place needs the other,
// or the two would select different rows.
receivables::CriteriosReceb anoRecebido()
{
    receivables::CriteriosReceb c;
    c.inicio = QDate(2026, 1, 1);
    c.fim = QDate(2026, 12, 31);
    c.dtInicial = QDate(2021, 1, 1);
    c.filial = QStringLiteral("001");
    return c;
}

// --- Recebimentos ---

void BM_RecebimentosSoMotor(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    // The timed lambda returns an empty string on success and otherwise the name of the step that
    // failed. One query result feeds the PDF, the sheet and the text file, so the selection is
    // paid for once.
    baseDe(backend, "receb") = nvx::bench::mede(state, [] {}, [&] {
        db::Query q(&core::DM->connection());
        // Despite the left join, the condition on nf.dtemissao drops titles without an invoice,
        // since a comparison with null is not true. The order starts with dtbanco because the
        // report groups by it.
        q.setSql(QStringLiteral(
            "select fin.baixa, fin.vlvencto, fin.dtpgto, fin.vlpgto, fin.cliforn, fin.nf, fin.nped, fin.dtbanco, fin.ndocto, "
            "fin.compl, fin.vlacresc, fin.vldesc, fin.fpg, fin.conta, nf.dtemissao, nf.vlcontabil, nf.codfiscal, cl.cgc, "
            "cl.razsocial from movfin fin left join nfiscal nf on nf.nped=fin.nped left join cliforn cl on "
            "cl.codigo=fin.cliforn and cl.tipo='C' where fin.filial='001' and fin.dtbanco>=:i and fin.dtbanco<=:t "
            "and nf.dtemissao>=:d and fin.dc='C' and fin.baixa='S' order by fin.dtbanco, cl.razsocial, fin.cliforn, "
            "fin.ndocto, fin.compl"));
        q.setParam(QStringLiteral("i"), QDate(2026, 1, 1));
        q.setParam(QStringLiteral("t"), QDate(2026, 12, 31));
        q.setParam(QStringLiteral("d"), QDate(2021, 1, 1));
        q.open();
        report::Report r;
        r.setData(&q);
        auto& det = r.band(report::BandKind::Detail, QStringLiteral("Detalhe"), 14);
        const char* campos[] = {"dtbanco", "cliforn", "razsocial", "nf", "dtemissao", "vlcontabil", "ndocto", "compl",
                                "fpg", "cgc", "conta", "vlvencto", "vlacresc", "vldesc", "vlpgto", "baixa"};
        qreal x = 0;
        for (const char* campo : campos) {
            det.addText(QString::fromLatin1(campo), {x, 0, 44, 14}, report::Report::field(QString::fromLatin1(campo)));
            x += 45;
        }
        // A group ends where dtbanco changes, so a day has a single total while the rows come
        // ordered by day. There is no header, just a footer of height 20.
        auto& g = r.addGroup(QStringLiteral("dtbanco"), 0, 20);
        for (const char* campo : {"vlvencto", "vlacresc", "vldesc", "vlpgto"})
            g.footer->addText(QString::fromLatin1(campo), {x -= 45, 2, 44, 16},
                              r.totalValue(r.addTotal(QString::fromLatin1(campo), 0)));
        if (!r.exportPdf(pasta.filePath(QStringLiteral("b.pdf"))))
            return QStringLiteral("pdf");
        sheet::EscritorXlsx w(pasta.filePath(QStringLiteral("b.xlsx")), true);
        w.novaPlanilha();
        int linha = 1;
        for (q.first(); !q.eof(); q.next(), ++linha) {
            // The first eleven cells go by position in the select list, baixa to vlacresc, so
            // reordering that list changes the sheet; the date and the four amounts after them go
            // by name.
            for (int c = 0; c < 11; ++c)
                w.escreve(linha, c, q.field(c).asString(), sheet::EscritorXlsx::Estilo::Texto);
            w.escreve(linha, 11, q[QStringLiteral("dtemissao")].asDate());
            int coluna = 12;
            for (const char* campo : {"vlvencto", "vlacresc", "vldesc", "vlpgto"})
                w.escreve(linha, coluna++, q[QLatin1String(campo)].asFloat(), sheet::EscritorXlsx::Estilo::Decimal2);
        }
        if (!w.fecha())
            return QStringLiteral("xlsx");
        QByteArray texto;
        int seq = 0;
        for (q.first(); !q.eof(); q.next()) {
            cobranca::RegistroFixo reg;
            // The fields cover positions 1 to 200 without a gap, each starting right after the end
            // of the one before, so changing a width moves the ones that follow. The closing
            // number counts the records from 1.
            reg.L(1, 18, QString(), QStringLiteral("11.222.333/0001-81"))
                .data(19, 26, q[QStringLiteral("dtbanco")].asDate())
                .centavos(27, 38, QString(), q[QStringLiteral("vlpgto")].asCurrency())
                .centavos(39, 50, QString(), q[QStringLiteral("vlacresc")].asCurrency())
                .centavos(51, 62, QString(), q[QStringLiteral("vldesc")].asCurrency())
                .zeros(63, 74)
                .fixo(75, 75, "1")
                .L(76, 93, QString(), q[QStringLiteral("cgc")].asString())
                .fixo(94, 95, "55")
                .exato(96, 99, QString(), q[QStringLiteral("codfiscal")].asString())
                .fixo(100, 101, "49")
                .zeros(102, 135)
                .fixo(136, 137, "49")
                .zeros(138, 171)
                .brancos(172, 194)
                .R(195, 200, QString(), ++seq);
            texto += reg.bytes() + "\r\n";
        }
        QFile f(pasta.filePath(QStringLiteral("b.txt")));
        // A short write counts as a failure, like a file that does not open, so a truncated output
        // is not timed as a success.
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() ? QString() : QStringLiteral("txt");
    });
}

void BM_Recebimentos(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    int linhas = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        db::Query crec(&core::DM->connection());
        const receivables::CriteriosReceb c = anoRecebido();
        // An empty selection is an error here: timing empty reports would give a flattering ratio.
        if (!receivables::AbreRecebimentos(crec, c))
            return QStringLiteral("nothing selected");
        {
            // The report works on crec and lives in its own block, so it is gone before the sheet
            // and the text file walk the same rows.
            receivables::TFrmRReceb r(crec, c, QStringLiteral("Recebimentos"));
            if (!r.QR.exportPdf(pasta.filePath(QStringLiteral("r.pdf"))))
                return QStringLiteral("pdf");
        }
        if (!receivables::GravaPlanilhaCobranca(pasta.filePath(QStringLiteral("r.xlsx")), crec,
                                                receivables::PlanilhaRecebimentos(c.tpData)))
            return QStringLiteral("xlsx");
        linhas = crec.recordCount();
        return receivables::GravaArquivoRecebimentos(pasta.filePath(QStringLiteral("r.txt")), crec,
                                                     QStringLiteral("11222333000181"));
    });
    state.counters["linhas"] = linhas;
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "receb"));
}

// --- Collection letters ---

QStringList clientesMarcados()
{
    QStringList codigos;
    // Steps of 20000 / 5000 = 4 spread the letters over the customers: 800000, 800004, up to
    // 819996. More letters than customers would make the step 0 and repeat one code.
    for (int i = 0; i < Cartas; ++i)
        codigos << QStringLiteral("%1").arg(800000 + i * (Clientes / Cartas), 6, 10, QLatin1Char('0'));
    return codigos;
}

void BM_CartasSoMotor(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    const QStringList codigos = clientesMarcados();
    baseDe(backend, "cartas") = nvx::bench::mede(state, [] {}, [&] {
        // The marked customers' titles in one plain statement, bound by blocks of codes.
        db::MemDataSet todas, letra;
        // The order matches the select list below, and places 1 to 6 are also the address lines of
        // the letter, so a name inserted here shifts them.
        const char* const textos[] = {"cliforn", "nome", "endereco", "bairro", "cep", "cidade", "contato", "ndocto", "compl"};
        // Both sets get the same fields in the same order, which the copy by position from todas
        // to letra relies on.
        for (db::MemDataSet* m : {&todas, &letra}) {
            for (const char* campo : textos)
                m->addField(QString::fromLatin1(campo), db::FieldType::String, 60);
            m->addField(QStringLiteral("dtpgto"), db::FieldType::Date);
            m->addField(QStringLiteral("vlpgto"), db::FieldType::Currency);
            m->createDataSet();
        }
        // Blocks of 500 codes mean ten statements with at most 502 bound values each; mid returns
        // a shorter last block when the count does not divide evenly.
        for (int i = 0; i < codigos.size(); i += 500) {
            QStringList nomes;
            const QStringList bloco = codigos.mid(i, 500);
            for (int k = 0; k < bloco.size(); ++k)
                nomes << QStringLiteral(":c%1").arg(k);
            db::Query q(&core::DM->connection());
            // The customers loaded by preenche share one name, so the code in second place of the
            // order is what keeps a customer's titles together for the loop further down.
            q.setSql(QStringLiteral("select fin.cliforn, cl.nome, cl.endereco, cl.bairro, cl.cep, cl.cidade, cl.contato, "
                                    "fin.ndocto, fin.compl, fin.dtpgto, fin.vlpgto "
                                    "from movfin fin join cliforn cl on cl.codigo=fin.cliforn and cl.tipo='C' "
                                    "where fin.tipo='C' and fin.baixa='N' and fin.dtpgto>=:i and fin.dtpgto<=:t "
                                    "and fin.cliforn in (%1) order by cl.nome, fin.cliforn, fin.dtpgto")
                         .arg(nomes.join(QLatin1Char(','))));
            q.setParam(QStringLiteral("i"), QDate(2026, 1, 1));
            q.setParam(QStringLiteral("t"), QDate(2026, 12, 31));
            // The names were built with their colon for the statement; setParam is given them
            // without it.
            for (int k = 0; k < bloco.size(); ++k)
                q.setParam(nomes[k].mid(1), bloco[k]);
            q.open();
            todas.appendFrom(q);
        }
        // As many elements as a letter has, each a plain label or field carrying the
        // letter's own text, so that both print the same glyphs.
        report::Report r;
        r.setData(&letra);
        auto& pagina = r.band(report::BandKind::PageHeader, QStringLiteral("Pagina"), 121);
        pagina.addText(QStringLiteral("Data"), {468, 80, 250, 16}, report::Report::dateTime());
        pagina.addText(QStringLiteral("Pag"), {468, 98, 250, 16}, report::Report::pageNumber()).prefix = QStringLiteral("Página: ");
        auto& titulo = r.band(report::BandKind::Title, QStringLiteral("Titulo"), 64);
        titulo.addLabel(QStringLiteral("T0"), {0, 2, 718, 18}, QStringLiteral("Rio de Janeiro, 19 de dezembro de 2026"));
        // The header's 236 units hold six address lines and seven text lines, the last at 220 with
        // a height of 15; the footer's 150 hold labels down to 128. A line added to either may
        // need a new height.
        auto& g = r.addGroup(QStringLiteral("cliforn"), 236, 150);
        for (int k = 1; k < 7; ++k)
            g.header->addText(QLatin1String(textos[k]), {0, qreal(k) * 18, 718, 18}, report::Report::field(QLatin1String(textos[k])))
                .prefix = k == 6 ? QStringLiteral("A/C: ") : QString();
        int k = 0;
        for (const char* texto : {"Prezado Cliente,", "Informamos que, até a presente data, nosso sistema não está acusando o recebimento",
                                  "dos valores abaixo relacionados. Caso o pagamento tenha sido efetuado, favor enviar email",
                                  "com o(s) respectivo(s) comprovante(s).", "Documento", "Vencimento", "Valor do Título"})
            g.header->addLabel(QStringLiteral("L%1").arg(k), {0, 130 + qreal(k++) * 15, 718, 15}, QString::fromUtf8(texto));
        auto& det = r.band(report::BandKind::Detail, QStringLiteral("Detalhe"), 18);
        // Just the amount, told apart by its position at 340, gets two decimals; the other two get
        // -1.
        for (auto [campo, x] : {std::pair{"ndocto", 40.0}, std::pair{"dtpgto", 220.0}, std::pair{"vlpgto", 340.0}})
            det.addText(QLatin1String(campo), {x, 0, 120, 18}, report::Report::field(QLatin1String(campo))).decimals =
                x == 340.0 ? 2 : -1;
        g.footer->addText(QStringLiteral("total"), {340, 6, 120, 18}, r.totalValue(r.addTotal(QStringLiteral("vlpgto"), 0)))
            .decimals = 2;
        k = 0;
        for (const char* texto : {"Total em aberto:", "Para maiores esclarecimentos, solicitamos entrar em contato com nosso departamento",
                                  "financeiro.", "Atenciosamente,", "LIVRARIA"})
            g.footer->addLabel(QStringLiteral("F%1").arg(k), {0, 30 + qreal(k++) * 20, 718, 18}, QString::fromUtf8(texto));
        bool algum = false;
        todas.first();
        // The inner loop consumes at least the row that gave cliente, so the outer one moves on
        // and stops at the end of todas.
        while (!todas.eof()) {
            const QString cliente = todas[QStringLiteral("cliforn")].asString();
            letra.emptyDataSet();
            for (; !todas.eof() && todas[QStringLiteral("cliforn")].asString() == cliente; todas.next()) {
                QVariantList valores;
                for (int k = 0; k < todas.fieldCount(); ++k)
                    valores << todas.field(k).value();
                letra.appendRecord(valores);
            }
            letra.first();
            // prepare stands left of the ||, so it runs for every customer; the other way round,
            // the first success would skip the rest. The export after the loop writes the letters
            // as one PDF.
            algum = r.prepare(algum) || algum;
        }
        return r.exportPdf(pasta.filePath(QStringLiteral("b.pdf"))) ? QString() : QStringLiteral("pdf");
    });
}

void BM_Cartas(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    const QStringList codigos = clientesMarcados();
    int paginas = 0;
    // Adds up over the iterations and is divided by their number at the end, to show how much of
    // the time goes into building the table.
    double tabela = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        db::MemDataSet carta;
        receivables::CriteriosCarta c;
        c.inicio = QDate(2026, 1, 1);
        c.fim = QDate(2026, 12, 31);
        const auto inicio = std::chrono::steady_clock::now();
        receivables::CriaTabelaCarta(core::DM->connection(), carta, c, codigos);
        tabela += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        receivables::TextosCarta t;
        // The date line is the one the baseline prints as its label, so that both draw the same
        // text.
        t.titulo = QStringLiteral("Carta de Cobrança");
        t.dtCarta = QStringLiteral("Rio de Janeiro, 19 de dezembro de 2026");
        t.empresa = QStringLiteral("LIVRARIA");
        receivables::TFrmRCarta r(carta, t);
        // Having no letters is a failure, not a fast run.
        if (!r.Prepara())
            return QStringLiteral("no letters");
        paginas = r.QR.preparedPageCount();
        return r.QR.exportPdf(pasta.filePath(QStringLiteral("r.pdf"))) ? QString() : QStringLiteral("pdf");
    });
    state.counters["paginas"] = paginas;
    state.counters["tabela_ms"] = tabela / double(state.iterations());
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "cartas"));
}

// --- Products without supplier order ---

void BM_SemPedidoSoSql(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    double sql = 0;
    baseDe(backend, "semped") = nvx::bench::mede(state, [] {}, [&] {
        // The reserved and covering sums per product, each table grouped once and joined.
        const auto inicio = std::chrono::steady_clock::now();
        db::Query q(&core::DM->connection());
        // What is still missing of the reserved quantity. A product without a row in a left-joined
        // table gives null there, and without coalesce the whole difference would be null and the
        // product lost at the >= 1 test.
        const QString coberto =
            QStringLiteral("r.qtres - coalesce(e.disp, 0) - coalesce(p.qt, 0) - coalesce(z.qt, 0) - coalesce(a.qt, 0) "
                           "- coalesce(f.qt, 0)");
        // Sums are taken before joining because joining the item rows themselves would multiply
        // them: two quotes and three supplier items would make six rows. union all keeps equal
        // items that union would merge, and arg fills the three places of %1 at once.
        q.setSql(QStringLiteral(
            "select l.publisher, r.nbook, l.title, l.author, l.edition, r.preco, %1 as qtped, r.preco * (%1) as valor from "
            "(select nbook, max(prunit) as preco, sum(qtde - qtbaixa) as qtres from "
            " (select nbook, qtde, qtbaixa, prunit from orc where baixa='R' and filial='001' union all "
            "  select i.nbook, i.qtde, i.qtbaixa, i.prunit from reserva i join ctrped c on c.nped=i.nped "
            "  where i.baixa is null and c.filial='001' and c.env='E' union all "
            "  select i.nbook, i.qtde, i.qtbaixa, i.prunit from pedfil i join ctrped c on c.nped=i.nped "
            "  where i.baixa is null and c.cliforn='001' and c.env='E') u group by nbook) r "
            "join estoque e on e.nbook=r.nbook and e.filial='001' join livros l on l.nbook=r.nbook "
            "left join (select i.nbook, sum(i.qtde - i.qtbaixa) as qt from pedfor i join ctrped c on c.nped=i.nped "
            " where c.env='E' and c.filial='001' and i.baixa is null group by i.nbook) p on p.nbook=r.nbook "
            "left join (select nbook, sum(qtde) as qt from pedfor where nped=0 and filorigem='001' group by nbook) z "
            " on z.nbook=r.nbook "
            "left join (select i.nbook, sum(i.qtde) as qt from pedfor i join ctrped c on c.nped=i.nped "
            " where c.env is null and c.filial='001' group by i.nbook) a on a.nbook=r.nbook "
            "left join (select i.nbook, sum(i.qtde - i.qtbaixa) as qt from pedfil i join ctrped c on c.nped=i.nped "
            " where c.env='E' and i.filial='001' and (i.baixa is null or i.baixa='T') group by i.nbook) f "
            " on f.nbook=r.nbook "
            "where %1 >= 1 order by l.publisher, l.title").arg(coberto));
        q.open();
        // Going to the last row brings the whole result in, so that sql_ms covers the fetch and
        // not just the first rows.
        q.last();
        sql += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        report::Report r;
        r.setData(&q);
        auto& det = r.band(report::BandKind::Detail, QStringLiteral("Detalhe"), 18);
        det.addText(QStringLiteral("nbook"), {0, 0, 56, 18}, report::Report::field(QStringLiteral("nbook")));
        det.addText(QStringLiteral("title"), {60, 0, 490, 18}, report::Report::field(QStringLiteral("title")));
        det.addText(QStringLiteral("qtped"), {560, 0, 60, 18}, report::Report::field(QStringLiteral("qtped")));
        det.addText(QStringLiteral("preco"), {628, 0, 90, 18}, report::Report::field(QStringLiteral("preco")));
        // Relies on the order by l.publisher in the statement; rows of one publisher standing
        // apart would open its group more than once.
        auto& g = r.addGroup(QStringLiteral("publisher"), 22, 22);
        g.header->addText(QStringLiteral("publisher"), {0, 2, 60, 18}, report::Report::field(QStringLiteral("publisher")));
        g.footer->addText(QStringLiteral("q"), {560, 2, 60, 18}, r.totalValue(r.addTotal(QStringLiteral("qtped"), 0)));
        g.footer->addText(QStringLiteral("v"), {628, 2, 90, 18}, r.totalValue(r.addTotal(QStringLiteral("valor"), 0)));
        return r.exportPdf(pasta.filePath(QStringLiteral("b.pdf"))) ? QString() : QStringLiteral("pdf");
    });
    // The mean goes to two places: a counter of this benchmark, and the baseline for the selection
    // alone, which BM_SemPedido compares as x_sql.
    state.counters["sql_ms"] = baseDe(backend, "semped_sql") = sql / double(state.iterations());
}

void BM_SemPedido(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QTemporaryDir pasta;
    int linhas = 0;
    double selecao = 0;
    const double media = nvx::bench::mede(state, [] {}, [&] {
        orders::CriteriosReservados c;
        c.filial = QStringLiteral("001");
        const auto inicio = std::chrono::steady_clock::now();
        // Timed apart inside the run, so the selection can be compared with the plain statement
        // without the cost of the buffer and the report.
        const QList<orders::LinhaSemPedido> l = orders::LeSemPedido(core::DM->connection(), c);
        selecao += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        linhas = int(l.size());
        db::MemDataSet semPed;
        for (const char* campo : {"PUBLISHER", "NOMEED", "NBOOK", "AUTHOR", "TITLE", "EDITION"})
            semPed.addField(QString::fromLatin1(campo), db::FieldType::String, 80);
        semPed.addField(QStringLiteral("QTPED"), db::FieldType::Integer);
        semPed.addField(QStringLiteral("PRECO"), db::FieldType::Currency);
        semPed.addField(QStringLiteral("VALOR"), db::FieldType::Currency);
        semPed.createDataSet();
        // Values go in the order the fields were added. The line total is multiplied in the
        // price's own type and turned into a double afterwards: 3 units at 45 give 135.
        for (const orders::LinhaSemPedido& s : l)
            semPed.appendRecord({s.publisher, s.nomeEditora, s.nbook, s.author, s.title, s.edition, s.qtped,
                                 s.preco.toDouble(), (s.preco * qint64(s.qtped)).toDouble()});
        semPed.first();
        orders::TFrmRSemPed r(semPed, QStringLiteral("Produtos Reservados"),
                              QStringLiteral("Produtos Reservados sem Pedido ao Fornecedor"));
        return r.QR.exportPdf(pasta.filePath(QStringLiteral("r.pdf"))) ? QString() : QStringLiteral("pdf");
    });
    state.counters["linhas"] = linhas;
    state.counters["selecao_ms"] = selecao / double(state.iterations());
    // The selection with its computation against the plain grouped statement alone.
    nvx::bench::razao(state, "x_sql", selecao / double(state.iterations()), baseDe(backend, "semped_sql"));
    nvx::bench::razao(state, "x_base", media, baseDe(backend, "semped"));
}

} // namespace

// The baseline is named first in each pair because the measured benchmark reads its time from
// base, separately for each engine.
NVX_BENCH_COMPARA(BM_RecebimentosSoMotor, BM_Recebimentos, SQLite, 1, 1);
NVX_BENCH_COMPARA(BM_CartasSoMotor, BM_Cartas, SQLite, 1, 1);
NVX_BENCH_COMPARA(BM_SemPedidoSoSql, BM_SemPedido, SQLite, 2, 2);
NVX_BENCH_COMPARA(BM_RecebimentosSoMotor, BM_Recebimentos, PostgreSQL, 1, 1);
NVX_BENCH_COMPARA(BM_CartasSoMotor, BM_Cartas, PostgreSQL, 1, 1);
NVX_BENCH_COMPARA(BM_SemPedidoSoSql, BM_SemPedido, PostgreSQL, 2, 2);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
