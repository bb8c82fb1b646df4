/*
 * Lists students and narrows them by school, grade and part of the name. A change in the school
 * box runs escolaMudou, which looks the school up and refills the grade box, but the list itself
 * stays as it is until Filtra builds a new statement from the controls. Enter in the name box
 * calls Filtra. The queries belong to the shared data module, so whatever is opened here stays
 * open there after the form is gone.
 */
#include "parties/tfrmalunos.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::parties {

using core::DM;

namespace {
const QString kTodas = QStringLiteral("Todas as escolas");
}

TFrmAlunos::TFrmAlunos(QWidget* parent) : TFrmManPageControl(&DM->Alunos, parent)
{
    setObjectName(QStringLiteral("FrmAlunos"));
    setWindowTitle(QStringLiteral("Alunos"));
    // escolaMudou leaves this shared query open, so it may still hold the grades of a school
    // chosen in an earlier form.
    DM->SERIES.close();
    Modelo()->setColumns({QStringLiteral("NREG"), QStringLiteral("NOME"), QStringLiteral("SERIE")},
                         {QStringLiteral("Código"), QStringLiteral("Nome do Aluno"), QStringLiteral("Série/Turma")});
    for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar})
        b->hide();
    LbPesquisa->setText(QStringLiteral("Aluno:"));
    core::CriaRotulo(Painel, "LblEscolaT", "Escola:")->setGeometry(376, 8, 60, 16);
    EdtEscola = new QLineEdit(Painel);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setMaxLength(8);
    EdtEscola->setGeometry(376, 26, 80, 22);
    BtnEscola = core::CriaBotao(Painel, "BtnEscola", "&E", 0, "Cadastro de Escolas");
    BtnEscola->setGeometry(458, 26, 24, 22);
    LblEscola = core::CriaRotulo(Painel, "LblEscola", "");
    LblEscola->setText(kTodas);
    LblEscola->setGeometry(486, 28, 200, 16);
    core::CriaRotulo(Painel, "LblSerie", "Série/Turma:")->setGeometry(376, 52, 80, 16);
    CbSerie = new QComboBox(Painel);
    CbSerie->setObjectName(QStringLiteral("CbSerie"));
    CbSerie->setGeometry(460, 50, 150, 22);
    // textChanged also fires for setText, so a school picked with the button below takes the same
    // path as a typed one.
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { escolaMudou(); });
    Liga(BtnEscola, [this] {
        QString codigo, nome;
        if (core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                    QStringLiteral("select codigo, nome from cliforn where tipo='C' and tipo_cli='I' order by nome"),
                                    codigo, nome, this))
            EdtEscola->setText(codigo);
    });
}

void TFrmAlunos::escolaMudou()
{
    const QString codigo = EdtEscola->text().trimmed();
    CbSerie->clear();
    // Codes under six characters are not looked up. An empty box means all schools; a partial or
    // unknown code leaves the name blank. The grades were cleared above, so none remain from the
    // previous school.
    if (codigo.size() < 6 || !Bib::AchaEscola(codigo)) {
        LblEscola->setText(codigo.isEmpty() ? kTodas : QString());
        return;
    }
    LblEscola->setText(DM->Escolas[QStringLiteral("NOME")].asString());
    db::Query& s = DM->SERIES;
    s.close();
    s.setSql(QStringLiteral("select * from series where instituicao=:i order by nome"));
    s.setParam(QStringLiteral("i"), codigo);
    s.open();
    // The blank first entry stands for any grade: Filtra adds no grade condition for it.
    CbSerie->addItem(QString());
    for (s.first(); !s.eof(); s.next())
        CbSerie->addItem(s[QStringLiteral("NOME")].asString());
}

void TFrmAlunos::Filtra()
{
    const QString escola = EdtEscola->text().trimmed();
    const QString nome = EdtPesquisa->text().trimmed();
    QStringList onde;
    db::Query& a = DM->Alunos;
    a.close();
    a.setCachedUpdates(false);
    if (!escola.isEmpty()) {
        onde << QStringLiteral("escola=:e");
        if (!CbSerie->currentText().isEmpty())
            onde << QStringLiteral("serie=:s");
    }
    // Both sides are in capitals, so "ana" becomes %ANA% and finds "Joana". The escape clause lets
    // a typed % or _ be matched literally.
    if (!nome.isEmpty())
        onde << QStringLiteral("upper(nome) like :n escape '\\'");
    a.setSql(QStringLiteral("select * from alunos") + (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")))
             + QStringLiteral(" order by nome"));
    // These conditions must mirror the ones above, so that each parameter is set exactly when its
    // clause is in the statement.
    if (!escola.isEmpty()) {
        a.setParam(QStringLiteral("e"), escola);
        if (!CbSerie->currentText().isEmpty())
            a.setParam(QStringLiteral("s"), CbSerie->currentText());
    }
    if (!nome.isEmpty())
        a.setParam(QStringLiteral("n"), QString(QLatin1Char('%') + Bib::EscapaLike(nome.toUpper()) + QLatin1Char('%')));
    a.open();
}

void TFrmAlunos::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        Key = QChar(0);
        Filtra();
        return;
    }
    TFrmManPageControl::EdtPesquisaKeyPress(Key);
}

} // namespace nvx::parties
