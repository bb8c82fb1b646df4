/*
 * Runs a collection agency's return file against a chosen account. `formShow` loads the accounts,
 * `BtnOKClick` insists on one and picks the routine for the selected layout, and `RetSenarc` reads
 * the file, has its lines parsed and then applied through the `DM` connection. Errors from those
 * two steps are caught and shown after the buttons are enabled again. When they succeed, the
 * messages returned by the apply step are written to a text file, and after that the screen
 * reports completion.
 */
#include "receivables/tfrmretcobr.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/retornos/retornocobranca.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

TFrmRetCobr::TFrmRetCobr(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRetCobr"));
    setWindowTitle(QStringLiteral("Retorno"));
    setFixedSize(520, 260);
    // Created without a parent; `insertLayout` below hands it over to the form's own layout.
    auto* g = new QGridLayout;
    g->addWidget(core::CriaRotulo(this, "LblProcesso", "Retorno da Cobrança"), 0, 0, 1, 3);
    g->addWidget(core::CriaRotulo(this, "", "Digite/Selecione o endereço do arquivo:"), 1, 0, 1, 3);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    g->addWidget(NomeArq, 2, 0, 1, 2);
    BtnSelArq = core::CriaBotao(this, "BtnSelArq", "...", 0, "Selecione o arquivo");
    BtnSelArq->setAutoDefault(false);
    g->addWidget(BtnSelArq, 2, 2);
    g->addWidget(core::CriaRotulo(this, "", "Padrão"), 3, 0);
    Padrao = new QComboBox(this);
    Padrao->setObjectName(QStringLiteral("Padrao"));
    Padrao->setToolTip(QStringLiteral("Selecione o padrão (Layout) da cobrança"));
    Padrao->addItem(u8("COBRANÇA SENARC"));
    g->addWidget(Padrao, 3, 1);
    g->addWidget(core::CriaRotulo(this, "", "Conta"), 4, 0);
    DBConta = new QComboBox(this);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    DBConta->setToolTip(QStringLiteral("Selecione a conta corrente"));
    g->addWidget(DBConta, 4, 1);
    LblConta = core::CriaRotulo(this, "LblConta");
    g->addWidget(LblConta, 4, 2);
    g->addWidget(core::CriaRotulo(this, "", "Processamento:"), 5, 0);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    g->addWidget(Barra1, 5, 1);
    LblOK = core::CriaRotulo(this, "LblOK", "Concluído!");
    LblOK->hide();
    g->addWidget(LblOK, 5, 2);
    // Puts the grid above what the base form has already laid out and gives it the stretch. The
    // cast is unchecked, so the base form must keep a `QVBoxLayout` as its top layout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, g, 1);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    Liga(BtnSelArq, [this] {
        const QString nome = ui::ui().openFileName(QStringLiteral("Selecione o arquivo"), QString(), QString());
        if (!nome.isEmpty())
            NomeArq->setText(nome);
    });
    // Position 1 of the item data is the account name. With nothing selected the data is an empty
    // list, `value(1)` yields an empty string and the label is cleared.
    connect(DBConta, &QComboBox::currentIndexChanged, this,
            [this] { LblConta->setText(DBConta->currentData().toList().value(1).toString()); });
    core::LISTA_IMAGENS(this);
}

// Reloads the accounts whenever the form is shown, so accounts added in the meantime appear. The
// list is emptied first, otherwise a second showing would duplicate the entries.
void TFrmRetCobr::formShow()
{
    DBConta->clear();
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select codigo, nome, numbco from conta order by codigo"));
    // The item data is ordered code, name, bank number. The label reads position 1, and
    // `RetSenarc` reads positions 0 and 2.
    for (q.open(); !q.eof(); q.next())
        DBConta->addItem(q[QStringLiteral("CODIGO")].asString().trimmed(),
                         QVariantList{q[QStringLiteral("CODIGO")].asString().trimmed(), q[QStringLiteral("NOME")].asString().trimmed(),
                                      q[QStringLiteral("NUMBCO")].asString().trimmed()});
    // Adding to an empty combo selects its first entry. Clearing that makes the user name the
    // account that receives the money instead of accepting the first by accident.
    DBConta->setCurrentIndex(-1);
}

void TFrmRetCobr::BtnOKClick()
{
    if (DBConta->currentIndex() < 0) {
        ui::showMessage(QStringLiteral("Selecione a conta que receberá os valores antes de continuar"));
        DBConta->setFocus();
        return;
    }
    // The layout is chosen by its caption, which must match the text added to `Padrao` in the
    // constructor letter for letter. A further layout needs both an entry there and a branch here.
    if (Padrao->currentText() == u8("COBRANÇA SENARC"))
        RetSenarc();
}

// Works in three stages: gather the file and the context, parse and apply under one try block,
// then write the messages. An empty file name returns silently, and an unreadable file is reported
// before anything is parsed.
void TFrmRetCobr::RetSenarc()
{
    const QString caminho = NomeArq->text().trimmed();
    if (caminho.isEmpty())
        return;
    LblOK->hide();
    QFile entrada(caminho);
    if (!entrada.open(QIODevice::ReadOnly)) {
        ui::showMessage(u8("Não foi possível ler o arquivo %1: %2").arg(caminho, entrada.errorString()));
        return;
    }
    // Read once, so the bytes that are parsed and the bytes passed on in `ctx` are the same even
    // if the file changes on disk meanwhile.
    const QByteArray conteudo = entrada.readAll();
    entrada.close();
    core::Principal& p = core::principal();
    ContextoCobranca ctx;
    ctx.conteudo = conteudo;
    ctx.arquivo = QFileInfo(caminho).fileName();
    const QVariantList conta = DBConta->currentData().toList();
    ctx.conta = conta.value(0).toString();
    ctx.banco = conta.value(2).toString();
    ctx.caixa = p.vNCaixa;
    ctx.filial = p.vFilial;
    ctx.usuario = p.vUsuario;
    // Taken from the server rather than the workstation, so the moment of the write-offs doesn't
    // vary with the local clock.
    ctx.quando = core::agoraServidor();
    QStringList mensagens;
    QString erro;
    {
        // The inner block ends the life of this object before any message box below is opened.
        core::Ampulheta ampulheta;
        BtnOK->setEnabled(false);
        BtnCancelar->setEnabled(false);
        // An exception from parsing or applying becomes text in `erro`, so the buttons are enabled
        // again on both outcomes.
        try {
            // The whole file read and checked first, then applied as one step.
            const std::vector<LinhaCobranca> linhas = LeRetornoCobranca(conteudo);
            // A file that yields no lines still gets a maximum of 1, because a range of 0 to 0
            // would show a busy indicator. The bar has no intermediate steps; it jumps to the end
            // once the lines are applied.
            Barra1->setMaximum(std::max(int(linhas.size()), 1));
            mensagens = AplicaRetornoCobranca(DM->connection(), linhas, ctx);
            Barra1->setValue(Barra1->maximum());
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        BtnOK->setEnabled(true);
        BtnCancelar->setEnabled(true);
    }
    // Leaves the file name in the field for another try and writes no message file.
    if (!erro.isEmpty()) {
        Barra1->setValue(0);
        ui::showMessage(erro);
        return;
    }
    // The messages of the lines not applied, in the program folder.
    const QString nome = QFileInfo(caminho).fileName().toUpper();
    QFile msg(ArquivoMensagensCobranca(p.Dirdados, caminho));
    QByteArray texto = toWindows1252(u8("MENSAGENS DO ARQUIVO DE RETORNO DE COBRANÇA") + nome) + "\r\n\r\n";
    for (const QString& m : mensagens)
        texto += toWindows1252(m) + "\r\n";
    // The apply step has already succeeded here, so a failure concerns just the message file; it
    // leaves `LblOK` hidden and the name in the field. Truncating replaces the messages of an
    // earlier run that used the same path.
    if (!msg.open(QIODevice::WriteOnly | QIODevice::Truncate) || msg.write(texto) != texto.size()) {
        ui::showMessage(u8("Ocorreu um erro na criação do arquivo de mensagens"));
        return;
    }
    msg.close();
    LblOK->show();
    NomeArq->clear();
}

} // namespace nvx::receivables
