/*
 * Prepares a database and a visible TFrmExped for the expedition tests, with helpers to drive the
 * screen and to check what it prints or exports. SetUp inserts the rows, then installs the
 * scripted dialogs, then creates the screen; TearDown undoes this in reverse. Tests usually list
 * with filtra, read the result through pedidos or coluna, and compare raw print data or
 * spreadsheet cells with the free functions. Filas is separate and has to be created by the test
 * that wants print jobs captured.
 */
#pragma once
// The shipping desk's fixture: the company, carriers, countries, three customers
// (one with a company name, one with a delivery address abroad and a student) and
// their invoiced operations, with the expedition screen shown offscreen.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/device/cupsfilas.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"
#include "shipping/tfrmexped.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

namespace nvx::shipping::testing {

// Name and folder are joined without a separator, so NVX_SHIPPING_DATA must be a string literal
// that ends with one.
inline QString dadosTeste(const QString& nome)
{
    return QStringLiteral(NVX_SHIPPING_DATA) + nome;
}

// The reviewed reference of a stream; when it is missing or differs the stream
// obtained is left beside it (".obtido") for review.
inline void comparaReferencia(const QByteArray& obtido, const QString& nome)
{
    // A reference that cannot be opened counts as empty, so a stream with content then fails the
    // comparison and is written out beside it.
    QFile f(dadosTeste(nome));
    const QByteArray esperado = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (obtido != esperado) {
        QFile o(dadosTeste(nome + QStringLiteral(".obtido")));
        if (o.open(QIODevice::WriteOnly))
            o.write(obtido);
    }
    // The check does not stop the test, so several streams can be compared in one run. The file
    // name in the message tells which one differed.
    EXPECT_EQ(obtido.toStdString(), esperado.toStdString()) << nome.toStdString();
}

// The print queues of the workstation: every raw job recorded with its title.
struct Filas {
    struct Trabalho {
        QString fila, titulo;
        QByteArray dados;
    };
    QList<Trabalho> trabalhos;
    // Installs a service of three functions: the first returns a list with the single queue
    // Matricial, the second returns that same name, and the third stores the job instead of
    // printing it. The third holds this object's address, so the object must stay in place while
    // it is installed.
    Filas()
    {
        nvx::device::setCupsServico({[] { return QStringList{QStringLiteral("Matricial")}; },
                                     [] { return QStringLiteral("Matricial"); },
                                     [this](const QString& fila, const QString& titulo, const QByteArray& dados) {
                                         trabalhos.append({fila, titulo, dados});
                                     }});
    }
    // Replaces the service with an empty one, so no later print reaches the list of a destroyed
    // object.
    ~Filas() { nvx::device::setCupsServico({}); }
};

// The cells of the first sheet as "A1 kind value" (kind "s" a text, "n" a number),
// read with Python's own zip and XML modules.
inline QStringList celulas(const QString& arquivo)
{
    // Shared texts are looked up by index and inline texts are joined from their runs; a cell
    // without a type counts as a number. For example, a cell B2 of type "s" with value 0 prints
    // "B2 s ANA" when the first shared text is ANA. An empty cell keeps its reference and kind
    // with no value after them. The workbook path is the script's first argument.
    const QString script = QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as E
n = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
s = [''.join(t.itertext()) for t in E.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', n)] if 'xl/sharedStrings.xml' in z.namelist() else []
for c in E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % n['m']):
    t = c.get('t', 'n'); v = c.find('m:v', n); i = c.find('m:is', n)
    val = s[int(v.text)] if t == 's' else (''.join(i.itertext()) if i is not None else (v.text if v is not None else ''))
    print(c.get('r'), 's' if t in ('s', 'inlineStr', 'str') else t, val)
)");
    // One entry per printed line, so a cell text that itself contains a line break spreads over
    // more than one entry.
    return nvx::testing::saidaPrograma(QStringLiteral("python3"), {QStringLiteral("-c"), script, arquivo})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ExpedTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO EMPRESA (FILIAL, NOME, ENDERECO, NUM, COMPLEMENTO, CEP, CIDADE, ESTADO, TELRES, LTIMBRE1, "
            "LTIMBRE2, LTIMBRE3) VALUES ('001', 'LIVRARIA NORVANE', 'AV PAULISTA', '1000', 'CJ 12', '01310-100', "
            "'SAO PAULO', 'SP', '1133334444', 'LIVRARIA NORVANE LTDA', 'AV PAULISTA 1000', 'SAO PAULO - SP')"));
        exec(QStringLiteral("INSERT INTO PAISES (CODIGO, NOME) VALUES (1058, 'BRASIL'), (6076, 'PORTUGAL')"));
        exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('00001', 'RAPIDO SUL'), ('00002', 'CORREIO NORTE')"));
        exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES ('V1', 'PAULO VENDAS')"));
        // The rows differ in what they leave empty: C00001 has no company name, C00002 no country,
        // C00003 no contact data or document. E00001 carries little but its name, and is there as
        // the school of the student below.
        exec(QStringLiteral(
            "INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, "
            "CEP, PAIS, CGC, CONTATO, TELRES, TELCOM, CARGO) VALUES "
            "('C00001', 'C', 'ANA SOUZA', NULL, 'RUA DAS FLORES', '10', 'APTO 3', 'CENTRO', 'CURITIBA', 'PR', "
            "'80010-000', 1058, '12345678901', 'ANA', '4133330001', '4133330002', 'COMPRADORA'), "
            "('C00002', 'C', 'BETO', 'BETO LIVROS LTDA', 'AV BRASIL', '200', NULL, 'BATEL', 'CURITIBA', 'PR', "
            "'80420-090', NULL, '12345678000199', 'BETO', '4133330003', '4133330004', NULL), "
            "('C00003', 'C', 'CARLA', NULL, 'RUA A', '1', NULL, 'CENTRO', 'CURITIBA', 'PR', '80000-000', 1058, NULL, "
            "NULL, NULL, NULL, NULL), "
            "('E00001', 'C', 'COLEGIO ALFA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL)"));
        // Number 5 is the delivery address that operation 103 refers to, and its country 6076 is
        // the PORTUGAL row above.
        exec(QStringLiteral(
            "INSERT INTO ENTREGA (NREG, CODIGO, CONTATOE, ENDE, NUME, COMPLE, BAIRROE, CIDE, UFE, CEPE, PAISE) VALUES "
            "(5, 'C00003', 'DONA CARLA', 'RUA DA ENTREGA', '9', 'FUNDOS', 'ALFAMA', 'LISBOA', 'EX', '1100-001', 6076)"));
        exec(QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, ESCOLA, SERIE) VALUES "
                            "(1, 'C00003', 'JOAOZINHO', 'E00001', '5A')"));
        // Three invoiced operations of the branch and five the list leaves out.
        pedido(101, "C00001", "2026-03-10", 3, "'00001'", 5001, "NULL", "NULL", "'3,5'");
        // Has no volumes and no invoice number of its own. Its NSITE 777 is the NPED of the second
        // NFISCAL row below, which belongs to no operation here.
        pedido(102, "C00002", "2026-03-11", 0, "'00002'", 0, "777", "NULL", "NULL");
        pedido(103, "C00003", "2026-03-12", 2, "'00001'", 5003, "NULL", "5", "NULL", 1);
        // Operations 104 to 107 each change one column from the defaults of pedido, and 108
        // changes just the date, to before the start used by filtra. A row that wrongly appears in
        // the list therefore points at a single criterion.
        pedido(104, "C00001", "2026-03-12", 1, "NULL", 0, "NULL", "NULL", "NULL", 0, "OP", "'0'");
        pedido(105, "C00001", "2026-03-12", 1, "NULL", 0, "NULL", "NULL", "NULL", 0, "FILIAL", "'002'");
        pedido(106, "C00001", "2026-03-12", 1, "NULL", 0, "NULL", "NULL", "NULL", 0, "BX", "'0'");
        pedido(107, "C00001", "2026-03-12", 1, "NULL", 0, "NULL", "NULL", "NULL", 0, "ES", "'E'");
        pedido(108, "C00001", "2026-02-01", 1, "NULL", 0, "NULL", "NULL", "NULL");
        exec(QStringLiteral("INSERT INTO NFISCAL (NPED, NF, DTEMISSAO, XML) VALUES "
                            "(101, 5001, '2026-03-10', '41260312345678000199550010000050011000050016<nfeProc'), "
                            "(777, 9999, '2026-03-09', '99999999999999999999999999999999999999999999')"));
        // The scripted dialogs are in place before the screen is created, so they already cover
        // its construction and show.
        ui = std::make_unique<nvx::testing::ScopedUi>();
        tela = std::make_unique<TFrmExped>();
        tela->show();
    }
    void TearDown() override
    {
        // Reset by hand because the fixture's members are destroyed after TearDown returns, which
        // would leave the screen alive past SistemaTest::TearDown.
        tela.reset();
        ui.reset();
        SistemaTest::TearDown();
    }
    // An operation of customer `cf`; `coluna` = `valor` overrides one of its defaults.
    void pedido(int nped, const char* cf, const char* data, int volumes, const char* transp, int nf, const char* nsite,
                const char* entrega, const char* peso, int aluno = 0, const char* coluna = nullptr,
                const char* valor = nullptr)
    {
        // These are pieces of SQL, quotes included, so an override must also be passed as a
        // literal such as "'0'" or "NULL".
        QString es = QStringLiteral("'S'"), op = QStringLiteral("'2'"), bx = QStringLiteral("NULL"),
                filial = QStringLiteral("'001'");
        if (coluna) {
            // A column name other than ES, OP or BX falls through to FILIAL.
            QString* alvo = QLatin1String(coluna) == QLatin1String("ES")   ? &es
                            : QLatin1String(coluna) == QLatin1String("OP") ? &op
                            : QLatin1String(coluna) == QLatin1String("BX") ? &bx
                                                                           : &filial;
            *alvo = QString::fromLatin1(valor);
        }
        // Each arg call fills the lowest markers still open, so the calls must keep the order of
        // the columns. The customer and the date get their quotes here; carrier, NSITE, delivery
        // and weight are inserted as given, so the caller quotes them or passes NULL. VLPED
        // follows from the number, which gives each operation its own value: 102 gives 100.5 * 102
        // / 100 = 102.51. A tracking code goes to 101 alone.
        exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, BX, FILIAL, QTCOMPL, TRANSP, NF, "
                            "NSITE, ENTREGA, PESO, ALUNO, VLPED, VENDEDOR, TPNF, RASTREAMENTO) VALUES "
                            "(%1, '%2', 'C', '%3', %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, 'V1', 'NE', "
                            "%16)")
                 .arg(nped)
                 .arg(QLatin1String(cf), QLatin1String(data), es, op, bx, filial)
                 .arg(volumes)
                 .arg(QLatin1String(transp))
                 .arg(nf)
                 .arg(QLatin1String(nsite), QLatin1String(entrega), QLatin1String(peso))
                 .arg(aluno)
                 .arg(100.5 * nped / 100.0, 0, 'f', 2)
                 .arg(nped == 101 ? QStringLiteral("'AA123456789BR'") : QStringLiteral("NULL")));
    }
    // Lists from 01/03/26 with the screen's other criteria as they are.
    void filtra(const QString& inicio = QStringLiteral("01/03/26"))
    {
        // The start date is set before the handler runs, and the handler is called directly
        // instead of through a button click.
        tela->EdtInicio->setText(inicio);
        tela->BtnFiltrarClick();
    }
    QList<int> pedidos()
    {
        QList<int> r;
        // Walks the screen's own query, not a copy, so the cursor moves. A query that is not open
        // gives an empty list.
        nvx::db::Query& c = tela->Ctr();
        if (!c.active())
            return r;
        for (c.first(); !c.eof(); c.next())
            r << c[QStringLiteral("NPED")].asInteger();
        // The loop ends past the last row; going back lets the test continue from the first one.
        c.first();
        return r;
    }
    void marcaTodos()
    {
        tela->BtnVis->click();
    }
    // The buffer's column for every row.
    QStringList coluna(const char* campo)
    {
        QStringList r;
        nvx::db::Query& m = dm_->MalaDir;
        // Values come in the buffer's row order. Unlike pedidos, the cursor is left at the end, so
        // position it again before reading a current row.
        for (m.first(); !m.eof(); m.next())
            r << m[QString::fromLatin1(campo)].asString();
        return r;
    }

    // Declared before the screen, so that even plain member destruction removes the screen first.
    std::unique_ptr<nvx::testing::ScopedUi> ui;
    std::unique_ptr<TFrmExped> tela;
    // A fresh folder for each test's output files, deleted with the fixture.
    QTemporaryDir pasta;
};

} // namespace nvx::shipping::testing
