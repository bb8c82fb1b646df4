/*
 * Builds a screen that searches the school lists through the shared query DM->Lista, and registers
 * it as a modal picker. The constructor adds the criteria to the list page, and showing the form
 * runs Filtrar, which rewrites and reopens the query from whatever the criteria hold. The picker
 * reads its answer from the row where DM->Lista stands once the dialog closes, so other code using
 * that query shares its SQL and position.
 */
#include "consignment/tfrmlista.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

// The name reaches the widget as its object name and the width stays fixed; `pai` owns the edit.
QLineEdit* campo(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

} // namespace

TFrmLista::TFrmLista(QWidget* parent) : TFrmManPageControl(&DM->Lista, parent)
{
    setObjectName(QStringLiteral("FrmLista"));
    setWindowTitle(QStringLiteral("Listas"));
    setToolTip(QStringLiteral("Lista Escolar"));
    LbPesquisa->setText(QStringLiteral("Ano/Série:"));

    auto* criterios = new QFrame(TbsLista);
    criterios->setObjectName(QStringLiteral("PnlCriterios"));
    auto* lay = new QHBoxLayout(criterios);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->addWidget(new QLabel(QStringLiteral("Instituição:"), criterios));
    DBCF = campo(criterios, "DBCF", 80);
    lay->addWidget(DBCF);
    BtnF = nvx::core::CriaBotao(criterios, "BtnF", "&F", 0, "Escolher a escola/instituição");
    lay->addWidget(BtnF);
    LblNomeEscola = nvx::core::CriaRotulo(criterios, "LblNomeEscola");
    lay->addWidget(LblNomeEscola, 1);
    lay->addWidget(new QLabel(QStringLiteral("#Lista:"), criterios));
    DBNLista = campo(criterios, "DBNLista", 70);
    lay->addWidget(DBNLista);
    BtnFiltrar = nvx::core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar");
    lay->addWidget(BtnFiltrar);
    BtnImpEscola = nvx::core::CriaBotao(criterios, "BtnImpEscola", "Im&primir", 7, "Imprime todas as listas de uma escola");
    BtnImpEscola->setEnabled(false); // printing the lists comes with their registry
    lay->addWidget(BtnImpEscola);
    // Index 0 puts the criteria above what the page already shows. If the page's layout is not a
    // box layout, the frame stays a child of the page but no layout places it.
    if (auto* l = qobject_cast<QBoxLayout*>(TbsLista->layout()))
        l->insertWidget(0, criterios);

    // Fields and captions pair up by position, so a column added to one list needs its caption at
    // the same place in the other.
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NOME"), QStringLiteral("SERIE"), QStringLiteral("VLPED")},
                         {QStringLiteral("#Lista"), QStringLiteral("Nome da Instituição"), QStringLiteral("Ano/Série"),
                          QStringLiteral("Valor")});

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { mostraEscola(); });
    connect(DBNLista, &QLineEdit::textChanged, this, [this] { mostraEscola(); });
    connect(BtnF, &QPushButton::clicked, this, [this] {
        QString codigo, nome;
        // Setting the text fires textChanged, which refreshes the institution's name. The rows
        // stay as they are until BtnFiltrar is clicked, and a cancelled choice leaves the
        // criterion untouched.
        if (nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Escolas"),
                                         QStringLiteral("select codigo, nome from cliforn where tipo='C' and "
                                                        "tipo_cli='I' order by nome"),
                                         codigo, nome, this))
            DBCF->setText(codigo);
    });
}

// The first search runs here and not in the constructor, so criteria filled in between the two
// already count.
void TFrmLista::formShow()
{
    TFrmManPageControl::formShow();
    Filtrar();
    DBCF->setFocus();
}

void TFrmLista::mostraEscola()
{
    // An empty code skips the lookup and clears the label. Otherwise NOME is read from DM->Escolas
    // only after AchaEscola reports success, so an unknown code also shows a blank name.
    const QString codigo = DBCF->text().trimmed();
    LblNomeEscola->setText(!codigo.isEmpty() && Bib::AchaEscola(codigo)
                               ? DM->Escolas[QStringLiteral("NOME")].asString()
                               : QString());
}

void TFrmLista::Filtrar()
{
    nvx::core::Ampulheta ampulheta;
    db::Query& q = DM->Lista;
    q.close();
    QString sql = QStringLiteral(
        "select ctr.*, cf.nome from ctrlista ctr inner join cliforn cf on (ctr.cliforn=cf.codigo and cf.tipo='C')");
    const QString numero = DBNLista->text().trimmed();
    const QString escola = DBCF->text().trimmed();
    const QString serie = EdtPesquisa->text().trimmed();
    QVariantMap params;
    bool ok = false;
    const int nped = numero.toInt(&ok);
    // A list number overrides the other criteria. Text that is not an int, such as "12a" or a
    // number too large, is searched as -1 instead of being ignored, which would list everything.
    if (!numero.isEmpty()) {
        sql += QStringLiteral(" where ctr.nped = :nped");
        params.insert(QStringLiteral("nped"), ok ? nped : -1);
    } else {
        QStringList onde;
        if (!escola.isEmpty()) {
            onde << QStringLiteral("ctr.cliforn = :cliforn");
            params.insert(QStringLiteral("cliforn"), escola);
        }
        if (!serie.isEmpty()) {
            onde << QStringLiteral("ctr.serie like :serie escape '\\'");
            // Grade "5" becomes "%5%" and matches anywhere in the field. The doubled backslash in
            // the C++ literal reaches the database as one, the escape character of the pattern.
            params.insert(QStringLiteral("serie"), QString(QLatin1Char('%') + Bib::EscapaLike(serie) + QLatin1Char('%')));
        }
        // With both criteria the text gains "where ctr.cliforn = :cliforn and ctr.serie like ...";
        // with none it gains no where clause and every list comes.
        if (!onde.isEmpty())
            sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    }
    sql += QStringLiteral(" order by cf.nome, ctr.serie");
    q.setSql(sql);
    // The map holds just the parameters named in the SQL built above, and they are set after that
    // text is in place and before the query opens.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

void registraTelas()
{
    nvx::core::registraEscolha(QStringLiteral("TFrmLista"), [](const nvx::core::PresetTela& p, QWidget* parent) {
        TFrmLista f(parent);
        // Each preset is applied only when the caller gave it; otherwise the form keeps its own
        // default.
        if (p.tem(QString(), QStringLiteral("DefinirBotoes")))
            f.DefinirBotoes(p.valor(QString(), QStringLiteral("DefinirBotoes")).toBool());
        if (p.tem(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")))
            f.BtnIncluir->setEnabled(p.valor(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")).toBool());
        if (p.tem(QStringLiteral("BtnImpEscola"), QStringLiteral("Visible")))
            f.BtnImpEscola->setVisible(p.valor(QStringLiteral("BtnImpEscola"), QStringLiteral("Visible")).toBool());
        if (p.tem(QStringLiteral("DBCF"), QStringLiteral("Text")))
            f.DBCF->setText(p.valor(QStringLiteral("DBCF"), QStringLiteral("Text")).toString());
        f.showModal();
        QVariantMap escolhida;
        // An empty map means that nothing was chosen. The form is local to this function, but the
        // row is still current because the query belongs to DM.
        if (f.Selecionado && DM->Lista.active() && !DM->Lista.isEmpty())
            escolhida = {{QStringLiteral("NPED"), DM->Lista[QStringLiteral("NPED")].asInteger()}};
        return escolhida;
    });
}

} // namespace nvx::consignment
