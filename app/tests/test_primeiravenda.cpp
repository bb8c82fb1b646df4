// The first counter sale of a new installation, made through the program's own run
// (the function main calls) on a folder prepared by the installation tool as the
// run script prepares it: the support user's first login, the main window, "Venda"
// from its menu, two books scanned by ISBN and one found by title, cash with change,
// "Só Gravar"; then what the sale recorded, on both engines.
#include "app/programa.h"
#include "core/principal/nvaplicacao.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/roteirotelas.h"
#include "platform/testing/screendriver.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace nvx;
namespace nt = nvx::testing;

namespace {

const QString Senha = QStringLiteral("PRIMEIRA1");

struct Livro {
    const char* nbook;
    const char* isbn;
    const char* titulo;
    double preco;
    int estoque;
};
// A command of the main window: the ribbon's action, or the classic menu's when the
// workstation uses that one.
QAction* comando(QWidget& w, const char* faixa, const char* classico)
{
    QAction* a = w.findChild<QAction*>(QLatin1String(faixa));
    if (!a || !a->isEnabled())
        a = w.findChild<QAction*>(QLatin1String(classico));
    return a;
}

// Two books to scan, and two whose titles start alike, so that the title search
// opens its list.
const Livro Livros[] = {
    {"000101", "9788535902778", "DOM CASMURRO", 39.90, 10},
    {"000102", "9788525406590", "GRANDE SERTAO VEREDAS", 54.50, 5},
    {"000103", "9788572326972", "MEMORIAS POSTUMAS DE BRAS CUBAS", 27.30, 8},
    {"000104", "9788572326989", "MEMORIAS DE UM SARGENTO DE MILICIAS", 19.90, 3},
};
// The sale: book, quantity, and how it is entered.
struct Item {
    int livro;
    int qtde;
};
const Item Venda[] = {{0, 1}, {1, 2}, {2, 1}};
constexpr double Total = 39.90 + 2 * 54.50 + 27.30; // 176.20

// The installation tool as the run script calls it; the test fails when it fails.
void nvinstala(const QStringList& args, const QByteArray& entrada = {})
{
    QProcess tool;
    tool.start(QStringLiteral(NVINSTALA_PATH), args);
    ASSERT_TRUE(tool.waitForStarted());
    tool.write(entrada);
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": "
                                  << tool.readAllStandardError().toStdString();
}

double arredonda(double v)
{
    return qRound64(v * 100) / 100.0;
}

class PrimeiraVenda : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        pasta_ = dir_.path() + QStringLiteral("/nvx-dados");
        // As the run script: the folder made, then the tool prepares the database.
        QDir().mkpath(pasta_);
        if (GetParam() == db::Backend::PostgreSQL) {
            banco_ = QStringLiteral("nvx_primeiravenda_%1").arg(QCoreApplication::applicationPid());
            params_ = nt::postgresParams(banco_);
            QFile ini(pasta_ + QStringLiteral("/nvx.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[Banco]\nLoginServidor=%1\n").arg(params_.user).toUtf8());
            ini.close();
            // The workstation's program folder is the server folder.
            nvinstala({QStringLiteral("cfg"), QStringLiteral("--pasta"), pasta_, QStringLiteral("--servidor"),
                       params_.host + QLatin1Char(':') + QString::number(params_.port),
                       QStringLiteral("--pasta-servidor"), pasta_, QStringLiteral("--banco"), banco_},
                      params_.password.toUtf8() + '\n');
            nvinstala({QStringLiteral("banco"), QStringLiteral("--pasta"), pasta_, QStringLiteral("--postgresql")});
        } else {
            nvinstala({QStringLiteral("banco"), QStringLiteral("--pasta"), pasta_});
            params_.file = pasta_ + QStringLiteral("/nvdados.db");
        }
        cadastraLivros();
        qputenv("NVX_HOME", pasta_.toUtf8());
    }

    void TearDown() override
    {
        qunsetenv("NVX_HOME");
        installSettings().clear();
        conn_.reset();
        if (!banco_.isEmpty()) {
            db::Connection admin;
            admin.open(nt::postgresParams(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + banco_);
        }
    }

    // The shop's books, with their prices and the stock of the first branch.
    void cadastraLivros()
    {
        db::Connection& c = conn();
        for (const Livro& l : Livros) {
            c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, AUTHOR, ATIVO, LIST, SELLPR, MOEDA, DI, TPPROD) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, 'R$', 'D', 'L')"),
                   {QString::fromLatin1(l.nbook), QString::fromLatin1(l.isbn), QString::fromLatin1(l.titulo),
                    QStringLiteral("AUTOR"), true, l.preco, l.preco});
            c.exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DI, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP, "
                                  "QTSEP) VALUES (?, '001', 'D', ?, 0, 0, 0, 0, 0, 0, 0)"),
                   {QString::fromLatin1(l.nbook), l.estoque});
        }
    }

    db::Connection& conn()
    {
        if (!conn_) {
            conn_ = std::make_unique<db::Connection>();
            db::ConnectionParams p = params_;
            p.backend = GetParam();
            conn_->open(p);
        }
        return *conn_;
    }
    QVariant valor(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    double dinheiro(const QString& sql, const QVariantList& params = {})
    {
        return arredonda(valor(sql, params).toDouble());
    }

    // The steps of the first login: the support user's name, Enter in the empty
    // password field, the new password typed twice in the dialogs that open over the
    // login window, and the branch.
    void primeiroLogin(nt::RoteiroTelas& r)
    {
        r.quando(QStringLiteral("FrmSenha"), [](QWidget& w) {
            auto& usuario = nt::child<QLineEdit>(w, QStringLiteral("EdtUsuario"));
            usuario.setFocus();
            nt::digita(usuario, QStringLiteral("SUPORTE"));
            auto& senha = nt::child<QLineEdit>(w, QStringLiteral("EdtSenha"));
            senha.setFocus();
            nt::pressKey(senha, Qt::Key_Return);
        });
        // Either one dialog with both fields, or two dialogs; each owned by the login
        // window, so it opens in front of it.
        const auto dialogoDeSenha = [](QWidget& w) {
            if (w.objectName() == QLatin1String("FrmSenha") || senhas(w).isEmpty())
                return false;
            for (QWidget* p = w.parentWidget(); p; p = p->parentWidget())
                if (p->objectName() == QLatin1String("FrmSenha"))
                    return true;
            return false;
        };
        const auto digitaSenha = [](QWidget& w) {
            const QList<QLineEdit*> campos = senhas(w);
            for (QLineEdit* e : campos) {
                e->setFocus();
                nt::digita(*e, Senha);
            }
            nt::pressKey(*campos.last(), Qt::Key_Return);
        };
        r.quando(QStringLiteral("a nova senha, na frente do login"), dialogoDeSenha, digitaSenha);
        r.talvez(QStringLiteral("a confirmação da senha, na frente do login"), dialogoDeSenha, digitaSenha);
        // The support user works on every branch: the first is offered and confirmed.
        r.talvez(
            QStringLiteral("a filial do login"),
            [](QWidget& w) {
                return w.objectName() == QLatin1String("FrmSenha")
                       && nt::child<QComboBox>(w, QStringLiteral("EdtFilial")).isVisible();
            },
            [](QWidget& w) {
                EXPECT_TRUE(nt::text(w, QStringLiteral("EdtFilial")).startsWith(QStringLiteral("001")));
                nt::click(w, QStringLiteral("BtOk"));
            });
    }

    // The visible password fields of a dialog, in their order.
    static QList<QLineEdit*> senhas(QWidget& w)
    {
        QList<QLineEdit*> out;
        for (QLineEdit* e : w.findChildren<QLineEdit*>())
            if (e->echoMode() == QLineEdit::Password && e->isVisible())
                out << e;
        return out;
    }

    // The sale on the order screen, from the main window's command to "Só Gravar".
    void vendaNoBalcao(nt::RoteiroTelas& r)
    {
        // The main window waiting for a command: the start-up over, the program's own
        // loop running with no dialog open.
        const auto emFrente = [](QWidget& w) {
            return w.objectName() == QLatin1String("FrmPrincipal") && !QApplication::activeModalWidget()
                   && QThread::currentThread()->loopLevel() == 1;
        };
        r.quando(
            QStringLiteral("a janela principal"),
            emFrente,
            [](QWidget& w) {
                QAction* venda = comando(w, "aVenda", "MnuVCli");
                ASSERT_TRUE(venda && venda->isEnabled()) << "sem o comando Venda";
                venda->trigger();
            });
        for (const Item& i : Venda) {
            const Livro& l = Livros[i.livro];
            const bool porTitulo = &i == &Venda[2];
            r.quando(QStringLiteral("FrmPed"), [&l, porTitulo](QWidget& w) {
                EXPECT_EQ(nt::text(w, QStringLiteral("lblOP")), QStringLiteral("Venda"));
                // A scanner types the digits and Enter; a title is typed and searched with Enter.
                auto& campo = nt::child<QLineEdit>(w, porTitulo ? QStringLiteral("EdtTit") : QStringLiteral("EdtCod"));
                campo.setFocus();
                nt::digita(campo, porTitulo ? QStringLiteral("MEMORIAS") : QString::fromLatin1(l.isbn));
                nt::pressKey(campo, Qt::Key_Return);
            });
            if (porTitulo) {
                r.quando(QStringLiteral("TfrmPesqTit"), [&l](QWidget& w) {
                    auto& grade = nt::child<QTableView>(w, QStringLiteral("Grd"));
                    const QAbstractItemModel* m = grade.model();
                    int linha = -1;
                    for (int row = 0; row < m->rowCount() && linha < 0; ++row)
                        for (int col = 0; col < m->columnCount() && linha < 0; ++col)
                            if (m->index(row, col).data().toString() == QString::fromLatin1(l.titulo))
                                linha = row;
                    ASSERT_EQ(m->rowCount(), 2);
                    ASSERT_GE(linha, 0) << "o título não está na lista";
                    grade.setFocus();
                    grade.selectRow(linha);
                    nt::pressKey(grade, Qt::Key_Return);
                });
            }
            r.quando(QStringLiteral("FrmAltPed"), [&l, i](QWidget& w) {
                EXPECT_EQ(nt::text(w, QStringLiteral("Nbook")), QString::fromLatin1(l.nbook));
                nt::setText(w, QStringLiteral("DBQtde"), QString::number(i.qtde));
                nt::click(w, QStringLiteral("BtnOK"));
            });
        }
        r.quando(QStringLiteral("FrmPed"), [](QWidget& w) {
            EXPECT_EQ(nt::text(w, QStringLiteral("TQtde")), QStringLiteral("4"));
            // A counter sale without a fiscal document is recorded as an order.
            EXPECT_EQ(nt::text(w, QStringLiteral("BtnX")), QStringLiteral("Pedido (&Z)"));
            nt::click(w, QStringLiteral("BtnX"));
        });
        r.quando(QStringLiteral("FrmFat"), [](QWidget& w) {
            // The salesperson of the counter, chosen by name.
            auto& vendedor = nt::child<QComboBox>(w, QStringLiteral("EdtVendedor"));
            int escolhido = -1;
            for (int i = 0; i < vendedor.count() && escolhido < 0; ++i)
                if (!vendedor.itemText(i).trimmed().isEmpty())
                    escolhido = i;
            ASSERT_GE(escolhido, 0) << "nenhum vendedor na lista";
            vendedor.setCurrentIndex(escolhido);
            bool soDigitos = true;
            for (const QChar c : vendedor.currentText().trimmed())
                soDigitos = soDigitos && !c.isLetter();
            EXPECT_FALSE(soDigitos) << "o vendedor aparece sem nome: " << vendedor.currentText().toStdString();
            auto& pago = nt::child<QLineEdit>(w, QStringLiteral("VlReais"));
            pago.setFocus();
            // 200,00 handed over for 176,20.
            nt::setText(w, QStringLiteral("VlReais"), QStringLiteral("200,00"));
            nt::pressKey(pago, Qt::Key_Return);
            EXPECT_EQ(nt::text(w, QStringLiteral("LblTrocoReais")), QStringLiteral("23,80"));
            nt::click(w, QStringLiteral("BtnOK"));
        });
        r.quando(QStringLiteral("FrmChecaRec"), [](QWidget& w) { nt::click(w, QStringLiteral("BtnOK")); });
        r.quando(QStringLiteral("FrmPergImp"), [](QWidget& w) {
            EXPECT_EQ(nt::text(w, QStringLiteral("BtnOK")), QStringLiteral("Só &Gravar"));
            nt::click(w, QStringLiteral("BtnOK"));
        });
        // Saved, the order screen has closed: the day ends with "Sair".
        r.quando(
            QStringLiteral("a janela principal, depois da venda"),
            emFrente,
            [](QWidget& w) {
                QAction* sair = comando(w, "a_Sair", "BtnSair");
                ASSERT_TRUE(sair) << "sem o comando Sair";
                sair->trigger();
                if (w.isVisible())
                    w.close();
            });
    }

    QTemporaryDir dir_;
    QString pasta_;
    QString banco_;
    db::ConnectionParams params_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_P(PrimeiraVenda, DoLoginAoRegistroDaVendaComTroco)
{
    conn_.reset(); // the program opens its own connection
    int rc = -1;
    QStringList mensagens;
    {
        nt::UiTelasReais ui;
        nt::RoteiroTelas roteiro;
        primeiroLogin(roteiro);
        vendaNoBalcao(roteiro);
        rc = Programa(*static_cast<core::NvAplicacao*>(QCoreApplication::instance()));
        EXPECT_TRUE(roteiro.concluido()) << roteiro.pendentes().join(QStringLiteral(" | ")).toStdString();
        mensagens = ui.texts();
    }
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QStringLiteral(" | ")).toStdString();

    // The header: one counter sale to the consumer, paid in cash.
    ASSERT_EQ(valor(QStringLiteral("SELECT count(*) FROM CTR")).toInt(), 1);
    const int nped = valor(QStringLiteral("SELECT NPED FROM CTR")).toInt();
    EXPECT_EQ(valor(QStringLiteral("SELECT OP FROM CTR")).toString(), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CLIFORN FROM CTR")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT FPG FROM CTR")).toString(), QStringLiteral("R$"));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM CTR JOIN VENDEDOR ON VENDEDOR.CODIGO = CTR.VENDEDOR")).toInt(), 1);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT VLPED FROM CTR")), Total);

    // The items, and the stock they took.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM MOVCLI WHERE NPED=?"), {nped}).toInt(), 3);
    for (const Item& i : Venda) {
        const Livro& l = Livros[i.livro];
        SCOPED_TRACE(l.titulo);
        const QVariantList chave{nped, QString::fromLatin1(l.nbook)};
        EXPECT_EQ(valor(QStringLiteral("SELECT QTDE FROM MOVCLI WHERE NPED=? AND NBOOK=?"), chave).toInt(), i.qtde);
        EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT PRUNIT FROM MOVCLI WHERE NPED=? AND NBOOK=?"), chave), l.preco);
    }
    for (const Livro& l : Livros) {
        int vendidos = 0;
        for (const Item& i : Venda)
            if (&Livros[i.livro] == &l)
                vendidos += i.qtde;
        EXPECT_EQ(valor(QStringLiteral("SELECT DISP FROM ESTOQUE WHERE NBOOK=? AND FILIAL='001'"),
                        {QString::fromLatin1(l.nbook)})
                      .toInt(),
                  l.estoque - vendidos)
            << l.titulo;
    }

    // The cash book: the sale's line and its payment in cash, both of the sale's
    // amount, since the change went back to the customer.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM CAIXA WHERE NPED=?"), {nped}).toInt(), 2);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT sum(VALOR) FROM CAIXA WHERE NPED=? AND DC='D'"), {nped}), Total);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT sum(VALOR) FROM CAIXA WHERE NPED=? AND DC='C' AND FPG='R$'"), {nped}),
                     Total);
    // The receivable of the sale, settled in cash on the day.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM MOVFIN WHERE NPED=? AND FPG='R$' AND TIPO='C'"), {nped}).toInt(), 1);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT sum(VLVENCTO) FROM MOVFIN WHERE NPED=?"), {nped}), Total);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT sum(VLPGTO) FROM MOVFIN WHERE NPED=?"), {nped}), Total);
}

NVX_INSTANTIATE_DB_TEST(PrimeiraVenda);

} // namespace

// The program's own application object, as main makes it, before any test runs.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::NvAplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
