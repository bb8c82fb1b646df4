// The imports of other installations' files, on SQLite and, when the test server is
// configured, PostgreSQL, in one run, each beside the same rows written by plain
// prepared statements:
// - an event's day file "VD" of 2,000 operations and 10,000 item lines against 300
//   open send rows, beside one transaction per operation writing the header, the items,
//   the send write-offs and the event stock (goal: within 2 times);
// - a coupon register file "VCX" of 100,000 lines, beside one transaction of upserts
//   (goal: within 2 times);
// - a branch transfer file of 5,000 items into the order buffers through the transfer
//   screen up to the order screen, beside the same lookups and buffer rows done by hand
//   (goal: under 2 s).
// Each figure (the median of a few runs) is printed with its goal and whether it was met.
#include "consignment/events/importacaoregistros.h"
#include "consignment/events/importacaovendas.h"
#include "consignment/tests/escritorvd.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"
#include "stock/transferencias/tfrmimptrf.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>
#include <memory>

using namespace nvx;
using nvx::consignment::teste::LinhaFixa;

namespace {

// The day file spreads 2,000 x 5 = 10,000 single-unit items over 300 products, so a product is
// sold 33 or 34 times. preencheEvento sends 50 units of each, so no send row runs out during a
// run. Raising the operations or items, or lowering the sends, past 50 units per product would
// leave items with no open send row to write off.
constexpr int Operacoes = 2000, ItensPorOperacao = 5, Envios = 300, Registros = 100000, ItensTransferencia = 5000;

// Pads to six digits, so 42 gives "000042". The file lines cut product codes by fixed position, so
// a number of seven digits would shift out of its field.
QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// A fresh database of the whole schema for one timed run.
struct Base {
    // The connection opens on the database that the initialiser has just created, and it gets the
    // same schema object the database was built from.
    explicit Base(db::Backend backend) : db(backend, nvx::testing::esquemaCompleto())
    {
        c.open(db.params());
        c.setSchema(&nvx::testing::esquemaCompleto());
    }
    // Writes the lines in Windows-1252 with CR LF after each one, the last included, into the
    // folder of this run's database, and returns the full path for the timed part to read back.
    QString arquivo(const QString& nome, const QStringList& linhas) const
    {
        const QString caminho = db.folder() + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return caminho;
    }
    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // connection goes before the database it is open on.
    nvx::testing::TempDatabase db;
    db::Connection c;
};

// Gives wall-clock milliseconds with their fraction: 1,500,000 ns come back as 1.5. Whatever must
// not count, such as filling the base or writing the file, has to stay outside f.
double cronometra(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Both sides read the file from disk. The machine is shared: each side runs a few times (NVX_BENCH_VEZES, 3), the two
// sides in turn, each on a fresh base, and the medians are compared.
const int Vezes = std::max(1, qEnvironmentVariableIsSet("NVX_BENCH_VEZES") ? qEnvironmentVariableIntValue("NVX_BENCH_VEZES") : 3);

// Taking the sides in turn spreads a slow spell of the machine over both. After sorting, the
// middle element is taken: index 1 of 3 runs. With an even number of runs it is the upper of the
// two middle values. Vezes is at least 1, so the vectors are not empty here.
std::pair<double, double> medianas(const std::function<double()>& importa, const std::function<double()>& direto)
{
    std::vector<double> a, b;
    for (int i = 0; i < Vezes; ++i) {
        a.push_back(importa());
        b.push_back(direto());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// The lines of a file as both sides read it.
QStringList leLinhas(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return Bib::LinhasArquivoTexto(f.readAll());
}

// Prints one row of the result table. The flush makes a figure visible as soon as it is measured,
// also when the output goes to a pipe and a later measurement stops the program.
void linha(const char* motor, const QString& medida, double ms, const QString& meta, bool atendida)
{
    std::printf("%-10s %-58s %9.1f ms   %-28s %s\n", motor, qPrintable(medida), ms, qPrintable(meta),
                atendida ? "atendida" : "NAO atendida");
    std::fflush(stdout);
}

// Judges an import against its baseline: 150 ms over 100 ms gives 1.50 and meets the goal. The
// floor of 0.001 ms keeps the division defined when the baseline measures as zero.
void razao(const char* motor, const QString& medida, double ms, double base)
{
    const double r = ms / std::max(base, 0.001);
    linha(motor, medida, ms, QStringLiteral("razão %1 <= 2").arg(r, 0, 'f', 2), r <= 2);
}

// ------------------------------------------------------------------ the day file "VD"

// The event, 300 products each sent to it once (50 units), their stock rows.
void preencheEvento(db::Connection& c)
{
    // One transaction for the whole fill, which runs before the clock starts on both sides.
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('CGR001', 'C', 'CONGRESSO')"));
    c.exec(QStringLiteral("insert into us (nome) values ('CAIXA1')"));
    // Header 1 with op 'E' is the event itself. The send rows below hang from it, and
    // gravaDiaDireto finds them through this op and the customer CGR001.
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial) values (1, 'E', 'CGR001', 'C', '001')"));
    for (int i = 0; i < Envios; ++i) {
        c.exec(QStringLiteral("insert into livros (nbook, title, prcusto) values (?, 'LIVRO', 10)"), {codigo(i)});
        c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, ev) values (?, '001', 100, 50)"), {codigo(i)});
        // Starts with nothing written off (qtbaixa 0 of 50), which is what makes the row open for
        // the search "qtbaixa < qtde".
        c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, filial, op) values (1, ?, 50, 0, '001', 'E')"),
               {codigo(i)});
    }
    t.commit();
}

// Builds the header line, then for each operation a CTR line followed directly by its five item
// lines, then FIM. Products go round in order: operation 0 takes products 0 to 4, and operation 60
// starts again at product 0. The operation's value is 5 x 5000, the sum of its items.
QStringList diaDoEvento()
{
    QStringList l{QStringLiteral("VD150324")};
    for (int o = 0; o < Operacoes; ++o) {
        l << consignment::teste::ctrVD({.narq = o + 1, .valor = 5000 * ItensPorOperacao});
        for (int k = 0; k < ItensPorOperacao; ++k)
            l << consignment::teste::itemVD(codigo((o * ItensPorOperacao + k) % Envios).toLatin1().constData(), 1, 5000);
    }
    l << QStringLiteral("FIM");
    return l;
}

// The same headers, items, write-offs and event stock by plain prepared statements,
// one transaction per operation.
void gravaDiaDireto(db::Connection& c, const QStringList& linhas)
{
    // The five statements are prepared once and reused for each operation, so the baseline pays
    // for parsing the SQL a single time.
    QSqlQuery cab(c.database()), envio(c.database()), baixa(c.database()), item(c.database()), estoque(c.database());
    cab.prepare(QStringLiteral("insert into ctr (nped, cgr, narq, filial, op, cliforn, tipo, es, usuario, dtped, hora, vlped,"
                               " caixa) values (?, 'CGR001', ?, '001', '2', ?, 'C', 'S', ?, ?, ?, ?, '9')"));
    // Lists the product's send rows that still have units left, lowest nreg first; the loop below
    // takes the first one.
    envio.prepare(QStringLiteral("select m.nreg from movcli m join ctr c on c.nped = m.nped where c.cliforn = 'CGR001'"
                                 " and c.op = 'E' and m.nbook = ? and m.qtbaixa < m.qtde order by m.nreg"));
    baixa.prepare(QStringLiteral("update movcli set qtbaixa = qtbaixa + ? where nreg = ?"));
    item.prepare(QStringLiteral("insert into movcli (nped, filial, nbook, di, tpprod, qtde, qtbaixa, prlista, prunit,"
                                " desconto, vlvenda, op, es, opant, nregant) values (?, '001', ?, ?, ?, ?, 0, ?, ?, ?, ?,"
                                " '2', 'S', 'E', ?)"));
    estoque.prepare(QStringLiteral("update estoque set ev = ev - ? where nbook = ? and filial = '001'"));
    // The first operation becomes 1001, clear of header 1, which is the event.
    int nped = 1000;
    // Starts after the VD header. Item lines met here were already consumed by the inner loop of
    // their operation, so they are passed over, as is FIM.
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (!l.startsWith(QLatin1String("CTR")))
            continue;
        db::Transaction t(c);
        ++nped;
        // Values are bound by position, so this list must keep the order of the question marks in
        // the insert. mid() counts from 0, and the value comes in hundredths: 25000 becomes
        // 250.00.
        for (const QVariant& v : {QVariant(nped), QVariant(l.mid(3, 7).toInt()), QVariant(l.mid(11, 8).trimmed()),
                                  QVariant(l.mid(21, 10).trimmed()), QVariant(Bib::DataCampo(l.mid(31, 8))),
                                  QVariant(l.mid(39, 5)), QVariant(l.mid(44, 8).toLongLong() / 100.0)})
            cab.addBindValue(v);
        cab.exec();
        // The items of an operation are the unbroken run of CLI lines after its header; the first
        // other line ends it.
        for (int k = i + 1; k < linhas.size() && linhas[k].startsWith(QLatin1String("CLI")); ++k) {
            const QString& it = linhas[k];
            const QString nbook = it.mid(3, 6);
            const int qtde = it.mid(21, 4).trimmed().toInt();
            envio.addBindValue(nbook);
            envio.exec();
            envio.next();
            const qint64 nreg = envio.value(0).toLongLong();
            // Releases the select before movcli, the table it reads, is updated, and leaves it
            // ready for the next item.
            envio.finish();
            baixa.addBindValue(qtde);
            baixa.addBindValue(nreg);
            baixa.exec();
            // The scales differ by field: prlista and vlvenda come in hundredths, prunit and
            // desconto in ten-thousandths, so 500000 in prunit means 50.00. The last value,
            // nregant, ties the sale to the send row that was just written off.
            for (const QVariant& v : {QVariant(nped), QVariant(nbook), QVariant(it.mid(9, 1)), QVariant(it.mid(10, 3)),
                                      QVariant(qtde), QVariant(it.mid(25, 10).toLongLong() / 100.0),
                                      QVariant(it.mid(35, 10).toLongLong() / 10000.0),
                                      QVariant(it.mid(45, 10).toLongLong() / 10000.0),
                                      QVariant(it.mid(55, 10).toLongLong() / 100.0), QVariant(nreg)})
                item.addBindValue(v);
            item.exec();
            // The sold units leave the event stock (ev), matching the write-off of the send row
            // above.
            estoque.addBindValue(qtde);
            estoque.addBindValue(nbook);
            estoque.exec();
        }
        t.commit();
    }
}

// Builds the day's lines once and lets medianas run both sides over them. Each run has its own
// base, filled the same way, because an import changes the send rows and stock that the next run
// needs untouched.
void medeDia(db::Backend backend, const char* motor)
{
    const QStringList linhas = diaDoEvento();
    int gravadas = 0;
    const auto [importacao, direto] = medianas(
        [&] {
            Base b(backend);
            preencheEvento(b.c);
            // The data module and the server clock are reached through globals and work on this
            // run's connection, so they are set up before the import and taken down after it.
            core::TDM dm(b.c);
            core::DM = &dm;
            core::principal().fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(b.c);
            const QString caminho = b.arquivo(QStringLiteral("VD150324.TXT"), linhas);
            const double ms = cronometra([&] {
                consignment::ImportacaoVendas imp(b.c, QStringLiteral("001"), QStringLiteral("CGR001"), QStringLiteral("BENCH"));
                const consignment::RetornoVendas r = imp.ImpArqVendas(caminho, leLinhas(caminho));
                // Keeps the count of the last run, which then goes into the printed label.
                gravadas = r.importadas;
                if (r.situacao != consignment::SituacaoVendas::Importado)
                    std::fprintf(stderr, "importação recusada: %d %s\n", int(r.situacao), qPrintable(r.erro));
            });
            // The base and the data module are locals of this lambda, while the globals outlive
            // it. Both are cleared here so that nothing points to a closed connection afterwards.
            core::principal().fDataHoraServidor.reset();
            core::DM = nullptr;
            return ms;
        },
        [&] {
            Base b(backend);
            preencheEvento(b.c);
            const QString caminho = b.arquivo(QStringLiteral("VD150324.TXT"), linhas);
            return cronometra([&] { gravaDiaDireto(b.c, leLinhas(caminho)); });
        });
    // The baseline has no goal of its own, hence the empty goal and the fixed true.
    linha(motor, QStringLiteral("VD: instruções preparadas, 1 transação por operação"), direto, QString(), true);
    razao(motor, QStringLiteral("VD: %1 operações, %2 itens, %3 remessas").arg(gravadas).arg(Operacoes * ItensPorOperacao).arg(Envios),
          importacao, direto);
}

// ------------------------------------------------------------ the coupon registers "VCX"

QString r05(int i)
{
    return LinhaFixa(187).t(1, 3, "R05").t(4, 6, "001").t(7, 8, "01").t(9, 28, "BE091010100011234567").t(29, 29, " ")
        .t(30, 49, "MP-4200 TH FI").t(50, 51, "01").n(52, 57, i / 10).n(58, 63, i / 10).t(64, 77, codigo(i % 5000))
        .t(78, 127, "DOM CASMURRO").n(128, 134, 1 + i % 3).t(135, 137, "UN").n(138, 145, 2500).n(146, 153, 0)
        .n(154, 161, 2500 * (1 + i % 3)).t(162, 168, "T1800").t(169, 169, "N").t(170, 177, "15/03/24")
        .n(178, 184, i / 10).n(185, 187, i % 10 + 1);
}

void gravaRegistrosDireto(db::Connection& c, const QStringList& linhas)
{
    // All the lines go in one transaction, unlike the day file with one per operation.
    db::Transaction t(c);
    QSqlQuery q(c.database());
    // The key is branch, coupon, item and serial number. On a repeated key only the till, product,
    // quantity, value and sync mark are overwritten; the other columns keep what they had.
    q.prepare(QStringLiteral(
        "insert into r05 (filial, caixa, numerodefabricacao, mfadicional, modelodoecf, numerodousuario, nf, ccf, codigo,"
        " descricao, qtde, unidade, vlunit, descitem, vlvenda, totalizadorparcial, canc, data, nped, nitem, stsinc)"
        " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) on conflict (filial, nped, nitem,"
        " numerodefabricacao) do update set caixa = excluded.caixa, codigo = excluded.codigo, qtde = excluded.qtde,"
        " vlvenda = excluded.vlvenda, stsinc = 0"));
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (!l.startsWith(QLatin1String("R05")))
            continue;
        // Takes the same first and last positions that r05 writes with, so the two lists can be
        // compared number by number.
        const auto campo = [&l](int de, int ate) { return Bib::CampoPosicao(l, de, ate); };
        // Twenty values for twenty question marks, in column order; the last column, stsinc, is
        // the literal 0. Amounts are in hundredths, quantities are whole.
        for (const QVariant& v :
             {QVariant(campo(4, 6).trimmed()), QVariant(campo(7, 8).trimmed()), QVariant(campo(9, 28)),
              QVariant(campo(29, 29).trimmed()), QVariant(campo(30, 49).trimmed()), QVariant(campo(50, 51)),
              QVariant(campo(52, 57).toInt()), QVariant(campo(58, 63).toInt()), QVariant(campo(64, 77).trimmed()),
              QVariant(campo(78, 127)), QVariant(campo(128, 134).toInt()), QVariant(campo(135, 137)),
              QVariant(campo(138, 145).toLongLong() / 100.0), QVariant(campo(146, 153).toLongLong() / 100.0),
              QVariant(campo(154, 161).toLongLong() / 100.0), QVariant(campo(162, 168)), QVariant(campo(169, 169)),
              QVariant(Bib::DataCampo(campo(170, 177))), QVariant(campo(178, 184).toInt()), QVariant(campo(185, 187).toInt())})
            q.addBindValue(v);
        q.exec();
    }
    t.commit();
}

// Same scheme as medeDia, but the bases start without rows and the import is a plain function, so
// no globals are set up here.
void medeRegistros(db::Backend backend, const char* motor)
{
    QStringList linhas{QStringLiteral("VCX150324")};
    for (int i = 0; i < Registros; ++i)
        linhas << r05(i);
    linhas << QStringLiteral("FIM");
    int gravadas = 0;
    const auto [importacao, direto] = medianas(
        [&] {
            Base b(backend);
            const QString caminho = b.arquivo(QStringLiteral("VCX150324.TXT"), linhas);
            return cronometra(
                [&] { gravadas = consignment::ImpArqVCX(b.c, QStringLiteral("001"), caminho, leLinhas(caminho)).gravadas; });
        },
        [&] {
            Base b(backend);
            const QString caminho = b.arquivo(QStringLiteral("VCX150324.TXT"), linhas);
            return cronometra([&] { gravaRegistrosDireto(b.c, leLinhas(caminho)); });
        });
    linha(motor, QStringLiteral("VCX: instruções preparadas, 1 transação"), direto, QString(), true);
    razao(motor, QStringLiteral("VCX: %1 linhas de registro").arg(gravadas), importacao, direto);
}

// -------------------------------------------------------------------- the transfer file

void medeTransferencia(db::Backend backend, const char* motor)
{
    // One base serves both sides here, and each side is timed once: the screen first, then the
    // rows by hand.
    Base b(backend);
    {
        db::Transaction t(b.c);
        b.c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values ('001', 'X', 'MATRIZ', 'MAT'),"
                                " ('002', 'X', 'FILIAL', 'FIL'), ('ED0001', 'F', 'EDITORA', 'EDUM')"));
        for (int i = 0; i < ItensTransferencia; ++i)
            b.c.exec(QStringLiteral("insert into livros (nbook, isbn1, author, title, edition, ano, di, tpprod, prcusto,"
                                    " publisher) values (?, ?, 'AUTOR', 'TITULO', '1', '2020', 'D', 'L', 10, 'ED0001')"),
                     {codigo(i), QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0'))});
        t.commit();
    }
    // A header of 35 positions, then items of 26: product code, quantity from 1 to 4, and two
    // prices in hundredths, 5000 for 50.00 and 4500 for 45.00.
    QStringList linhas{LinhaFixa(35).t(1, 1, "T").t(2, 4, "002").n(5, 11, 1).n(12, 19, 0).t(28, 35, "15/03/24")};
    for (int i = 0; i < ItensTransferencia; ++i)
        linhas << LinhaFixa(26).t(1, 6, codigo(i)).n(7, 10, 1 + i % 4).n(11, 18, 5000).n(19, 26, 4500);
    const QString caminho = b.arquivo(QStringLiteral("TRF.TXT"), linhas);

    core::TDM dm(b.c);
    // The screens work on global state. The data module has to be in place, with branch, user and
    // server clock set, before the auxiliary tables are opened and a form is created.
    core::DM = &dm;
    core::Principal& p = core::principal();
    p.vFilial = QStringLiteral("001");
    p.vUsuario = QStringLiteral("BENCH");
    p.vTrue = QStringLiteral("true");
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(b.c);
    dm.AbreTabelasAuxiliares();
    core::limpaTelas();
    sales::registraTelas();
    // Stands in for the real user interface, so that a modal dialog is answered by the script
    // below and does not wait for a person.
    nvx::testing::ScriptedUi ui;
    nvx::ui::setUi(&ui);
    int itens = 0;
    double tela = 0;
    {
        stock::TFrmImpTrf f;
        f.DBFilialClick();
        nvx::testing::setText(f, QStringLiteral("DBFilial"), QStringLiteral("002"));
        nvx::testing::setText(f, QStringLiteral("NomeArq"), caminho);
        QElapsedTimer t;
        // Runs when the click brings up a modal dialog. It stops the clock there, counts the
        // buffer rows while they are loaded, and answers with cancel so that the click can return.
        // If no dialog came up, both figures would stay 0.
        ui.onModal([&](QDialog&) {
            tela = double(t.nsecsElapsed()) / 1e6;
            itens = dm.AuxPed.recordCount();
            return int(nvx::ui::mrCancel);
        });
        // Started after the fields are filled and the handler is set, so the time covers the click
        // alone up to the dialog.
        t.start();
        nvx::testing::click(f, QStringLiteral("BtnOK"));
    }
    // The same product lookups and buffer rows by hand.
    const double direto = cronometra([&] {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        const QStringList l = Bib::LinhasArquivoTexto(f.readAll());
        QSqlQuery q(b.c.database());
        q.prepare(QStringLiteral("select l.author, l.title, l.di, l.tpprod, l.prcusto, l.isbn1, e.shortn from livros l"
                                 " left join editoras e on e.codigo = l.publisher where l.nbook = ?"));
        // The screen has used this same buffer, so it is set up anew before the rows are appended
        // by hand.
        dm.AuxPed.createDataSet();
        for (int i = 1; i < l.size(); ++i) {
            q.addBindValue(l[i].left(6));
            q.exec();
            // A line whose product is not found adds no row.
            if (!q.next())
                continue;
            dm.AuxPed.append();
            dm.AuxPed[QStringLiteral("NBOOK")] = l[i].left(6);
            // Offsets count from 0 here: mid(6, 4) is positions 7 to 10 of the item line.
            dm.AuxPed[QStringLiteral("QTDE")] = l[i].mid(6, 4).toInt();
            dm.AuxPed[QStringLiteral("PRLISTA")] = l[i].mid(10, 8).toLongLong() / 100.0;
            dm.AuxPed[QStringLiteral("PRUNIT")] = l[i].mid(18, 8).toLongLong() / 100.0;
            dm.AuxPed[QStringLiteral("TITULO")] = q.value(1);
            dm.AuxPed[QStringLiteral("SHORTN")] = q.value(6);
            dm.AuxPed.post();
        }
    });
    linha(motor, QStringLiteral("transferência: leitura e buffer à mão"), direto, QString(), true);
    // Speed alone is not enough: the goal also asks that all 5,000 items reached the buffer, so a
    // screen that stopped early with a time of 0 does not pass.
    linha(motor, QStringLiteral("transferência: %1 itens até a tela do pedido").arg(itens), tela,
          QStringLiteral("< 2000 ms"), tela < 2000 && itens == ItensTransferencia);
    // Undoes the global settings while the objects behind them still exist; ui, dm and the base
    // are destroyed when the function returns.
    nvx::ui::setUi(nullptr);
    core::limpaTelas();
    p.fDataHoraServidor.reset();
    core::DM = nullptr;
}

} // namespace

int main()
{
    // Qt needs its application object before any widget is created, and the transfer part creates
    // forms.
    nvx::testing::ensureApplication();
    core::principal().vFilial = QStringLiteral("001");
    // The backends run one after the other, and the three measurements of one finish before the
    // next begins.
    for (db::Backend backend : nvx::testing::testBackends()) {
        const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
        medeDia(backend, motor);
        medeRegistros(backend, motor);
        medeTransferencia(backend, motor);
    }
    return 0;
}
