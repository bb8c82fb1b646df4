/*
 * Imports a text file from the event computer, either its sales or its other records, for the
 * event typed in DBForn. BtnOKClick reads the whole file into lines and hands them to ImpArqVendas
 * or ImpArqVCX, chosen by the text of LblProcesso. Those run the import proper, feed its progress
 * back through linhaAtual and turn its result into a message. Everything runs on the interface
 * thread, so the form repaints only when linhaAtual lets pending events through.
 */
#include "consignment/events/tfrmimpvdcg.h"
#include "consignment/events/importacaoregistros.h"
#include "consignment/events/importacaovendas.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/escolhas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// Lets the labels and the bar repaint while an import occupies the thread. User input is held
// back, so a click or key cannot re-enter the form halfway through; it is delivered afterwards.
void repintaImportacao()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFrmImpVdCg::TFrmImpVdCg(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmImpVdCg"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    setFixedSize(460, 230);
    auto* grade = new QGridLayout;
    // Created empty: the code that opens the form must set this text before BtnOKClick, which
    // picks the import by it.
    LblProcesso = new QLabel(this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    grade->addWidget(LblProcesso, 0, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo"), this), 1, 0);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    grade->addWidget(NomeArq, 1, 1);
    BtnSelArq = new QPushButton(QStringLiteral("..."), this);
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setToolTip(QStringLiteral("Selecione o arquivo"));
    grade->addWidget(BtnSelArq, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Congresso/Evento"), this), 2, 0);
    DBForn = new QLineEdit(this);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->setMaxLength(8);
    grade->addWidget(DBForn, 2, 1);
    BtnForn = new QPushButton(QStringLiteral("&C"), this);
    BtnForn->setObjectName(QStringLiteral("BtnForn"));
    BtnForn->setToolTip(QStringLiteral("Selecione o Cliente"));
    grade->addWidget(BtnForn, 2, 2);
    LblForn = new QLabel(this);
    LblForn->setObjectName(QStringLiteral("LblForn"));
    grade->addWidget(LblForn, 3, 1, 1, 2);
    LblOp = new QLabel(this);
    LblOp->setObjectName(QStringLiteral("LblOp"));
    grade->addWidget(LblOp, 4, 0, 1, 3);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    grade->addWidget(Barra1, 5, 0, 1, 2);
    Qtde = new QLabel(this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    grade->addWidget(Qtde, 5, 2);
    // Index 0 places the grid above what TFrmPerg has already laid out.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertLayout(0, grade);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    Liga(BtnSelArq, [this] { BtnSelArqClick(); });
    Liga(BtnForn, [this] { BtnFornClick(); });
    // Connected to textChanged, so the name in LblForn follows typed codes as well as those set by
    // the selection.
    connect(DBForn, &QLineEdit::textChanged, this, [this] { DbFornChange(); });
}

void TFrmImpVdCg::BtnSelArqClick()
{
    // The event computer writes "VD…TXT" and "VCX…TXT": the extension in any case.
    const QString nome = ui::ui().openFileName(QString(), NomeArq->text(), QStringLiteral("Arquivo texto|*.[tT][xX][tT]"));
    // An empty name means that nothing was chosen, and the path already typed stays.
    if (!nome.isEmpty())
        NomeArq->setText(nome);
}

void TFrmImpVdCg::BtnFornClick()
{
    core::EscolheParte(QStringLiteral("TFrmCliforn"), DBForn, LblForn, this, QStringLiteral("BtnForn"));
}

void TFrmImpVdCg::DbFornChange()
{
    const QString codigo = DBForn->text().trimmed();
    // The lookup waits for at least six characters after trimming: "CLI00" only clears the label,
    // "CLI001" is searched. The size test comes first and spares a database query on the earlier
    // keystrokes.
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblForn->setText(DM->CF[QStringLiteral("NOME")].asString());
    else
        LblForn->clear();
}

// Called for each step an import reports; the repaint comes last so that it shows both new values.
void TFrmImpVdCg::linhaAtual(int linha)
{
    Barra1->setValue(linha);
    Qtde->setText(QString::number(linha));
    repintaImportacao();
}

void TFrmImpVdCg::BtnOKClick()
{
    if (NomeArq->text().trimmed().isEmpty() || DBForn->text().trimmed().isEmpty())
        return;
    // The lines are read completely inside the block, so the file is closed again before the
    // import begins.
    QStringList linhas;
    {
        QFile f(NomeArq->text().trimmed());
        if (!f.open(QIODevice::ReadOnly)) {
            ui::showMessage(QStringLiteral("Não foi possível abrir o arquivo ") + NomeArq->text().trimmed());
            return;
        }
        linhas = Bib::LinhasArquivoTexto(f.readAll());
    }
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // The comparison is exact, accents included, and any other text leads to ImpArqVCX. Changing
    // this caption where the form is opened would silently select the other import.
    if (LblProcesso->text() == QStringLiteral("Importação de Vendas"))
        ImpArqVendas(linhas);
    else
        ImpArqVCX(linhas);
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

void TFrmImpVdCg::ImpArqVendas(const QStringList& linhas)
{
    // Kept outside the block, so that the import object and espera are gone before any message box
    // waits for the user.
    RetornoVendas r;
    {
        core::Ampulheta espera;
        ImportacaoVendas imp(DM->connection(), core::principal().vFilial, DBForn->text(), core::principal().vUsuario);
        // Each phase restarts the bar with its own maximum. At least 1 is used because a
        // QProgressBar with both limits at 0 turns into a busy indicator.
        imp.fase = [this](const QString& fase, int maximo) {
            LblOp->setText(fase);
            Barra1->setMaximum(std::max(maximo, 1));
            linhaAtual(0);
        };
        imp.progresso = [this](int linha) { linhaAtual(linha); };
        r = imp.ImpArqVendas(NomeArq->text().trimmed(), linhas);
    }
    // Only the file name, without its folder, goes into the message: a path ending in "vd01.txt"
    // is announced as MSG_VD01.TXT.
    const QString nome = QFileInfo(NomeArq->text().trimmed()).fileName();
    switch (r.situacao) {
    case SituacaoVendas::NaoVD:
        ui::showMessage(QStringLiteral("Este não é um arquivo de transferência válido"));
        break;
    case SituacaoVendas::SemEnvios:
        ui::showMessage(QStringLiteral("Não existem notas/pedidos para este Congresso/Evento"));
        break;
    case SituacaoVendas::SemMensagens:
        ui::showMessage(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
        break;
    case SituacaoVendas::ComProblemas:
        ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("ARQUIVO COM PROBLEMAS!\r\rVerifique o arquivo MSG_") + nome.toUpper()
                             + QStringLiteral("\rCorrija os erros antes de importar."),
                         ui::Icon::Error);
        break;
    // Unlike ComProblemas, this result carries the line at which the import stopped, and the
    // message shows it for support.
    case SituacaoVendas::FalhaNaLinha:
        ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Ocorreram problemas na importação do arquivo na linha ")
                             + QString::number(r.linha) + QStringLiteral("\rEntre em contato com o suporte técnico."),
                         ui::Icon::Error);
        break;
    case SituacaoVendas::Importado:
        LblOp->setText(QStringLiteral("Importação concluída"));
        break;
    }
}

void TFrmImpVdCg::ImpArqVCX(const QStringList& linhas)
{
    RetornoRegistros r;
    {
        core::Ampulheta espera;
        LblOp->setText(QStringLiteral("Importação dos dados"));
        // Lines count from 0, so 10 lines give a maximum of 9; one line or none gives 1.
        Barra1->setMaximum(std::max(int(linhas.size()) - 1, 1));
        // The qualified name is needed: inside the class, plain ImpArqVCX would find this method
        // and not the function that does the import.
        r = consignment::ImpArqVCX(DM->connection(), core::principal().vFilial, NomeArq->text().trimmed(), linhas,
                                   [this](int linha) { linhaAtual(linha); });
        // Brings the bar to the last line whatever was reported last, and to 0 for an empty file.
        linhaAtual(std::max(int(linhas.size()) - 1, 0));
    }
    // Tested before r.erros, because the message about errors sends the user to the message file,
    // which must have been created.
    if (!r.mensagens)
        ui::showMessage(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
    else if (r.erros)
        ui::showMessage(QStringLiteral("Ocorreram erros na importação. Verifique no arquivo ") + r.arquivoMensagens);
    else
        ui::showMessage(QStringLiteral("Importação concluida"));
}

} // namespace nvx::consignment
