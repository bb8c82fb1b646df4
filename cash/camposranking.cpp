/*
 * Builds the criteria fields of the rankings and turns their state into values for the query. The
 * number of positions lives in the text of `Qtde`: the up-down writes into that text, the label
 * follows it, and posicoes() reads it. The period is delegated to CampoPeriodo, so its checks are
 * the same as in the other sales screens.
 */
#include "cash/camposranking.h"
#include "cash/camposvendas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace nvx::cash {

CampoPosicoes CampoPosicoes::cria(QWidget* corpo, QGridLayout* g, int linha, int maximo, const char* todos,
                                  const char* maiores)
{
    CampoPosicoes c;
    g->addWidget(core::CriaRotulo(corpo, "LblMostrar", "Mostrar:"), linha, 0);
    c.Qtde = new QLineEdit(QStringLiteral("0"), corpo);
    c.Qtde->setObjectName(QStringLiteral("Qtde"));
    c.Qtde->setToolTip(QStringLiteral("Quantidade de posições a serem mostradas no ranking"));
    // The pattern limits the number of digits, taken from the length of `maximo`: 99999 has five,
    // giving \d{0,5}. Zero digits are accepted so that the field can be left blank.
    c.Qtde->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(QString::number(maximo).size())), c.Qtde));
    g->addWidget(c.Qtde, linha, 1);
    c.UpDnParc = new QSpinBox(corpo);
    c.UpDnParc->setObjectName(QStringLiteral("UpDnParc"));
    c.UpDnParc->setRange(0, maximo);
    g->addWidget(c.UpDnParc, linha, 2);
    c.LblQtde = core::CriaRotulo(corpo, "LblQtde", todos);
    g->addWidget(c.LblQtde, linha, 3);

    QLineEdit* qtde = c.Qtde;
    QLabel* rotulo = c.LblQtde;
    QObject::connect(qtde, &QLineEdit::textChanged, rotulo, [qtde, rotulo, todos, maiores] {
        const int n = qtde->text().trimmed().toInt();
        rotulo->setText(n != 0 ? QString::number(n) + QString::fromUtf8(maiores) : QString::fromUtf8(todos));
    });
    QObject::connect(c.UpDnParc, &QSpinBox::valueChanged, qtde, [qtde](int v) {
        // Text that already reads the same is left alone, which keeps the cursor where it is.
        if (qtde->text() != QString::number(v))
            qtde->setText(QString::number(v));
    });
    return c;
}

int CampoPosicoes::posicoes() const
{
    return Qtde->text().trimmed().toInt();
}

CamposRanking CamposRanking::cria(QWidget* corpo, QGridLayout* g, int linha, const char* todos,
                                  const char* maisVendidos)
{
    CamposRanking c;
    // The period takes row 0 whatever `linha` is, so `linha` must be 1 or more; the fields here
    // use `linha` and the row after it.
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0);
    c.dtInicio = periodo.inicio;
    c.dtFim = periodo.fim;
    c.RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo:", {"Ambos", "Pessoa Física", "Pessoa Jurídica"}, 0);
    g->addWidget(c.RGTipo, linha, 0, 1, 2);
    c.EdtOrdem = new core::GrupoRadio(corpo, "EdtOrdem", "Classificação:", {"Valor", "Quantidade"}, 0);
    g->addWidget(c.EdtOrdem, linha, 2, 1, 2);
    const CampoPosicoes p = CampoPosicoes::cria(corpo, g, linha + 1, 99999, todos, maisVendidos);
    c.Qtde = p.Qtde;
    c.UpDnParc = p.UpDnParc;
    c.LblQtde = p.LblQtde;
    return c;
}

bool CamposRanking::lePeriodo(CriteriosVendas& c) const
{
    // A temporary CampoPeriodo over the same two widgets; it owns nothing, so building it for one
    // call costs only two pointers.
    return CampoPeriodo{dtInicio, dtFim}.le(c);
}

QChar CamposRanking::pessoa() const
{
    // The indexes follow the order of the captions given in cria(): 1 gives 'F', 2 gives 'J', and
    // "Ambos" gives a null character, meaning no restriction by person type. Reordering the
    // captions requires changing this too.
    const int i = RGTipo->currentIndex();
    return i == 1 ? QLatin1Char('F') : i == 2 ? QLatin1Char('J') : QChar();
}

OrdemRanking CamposRanking::ordem() const
{
    // Index 1 is "Quantidade"; any other state falls back to ordering by value.
    return EdtOrdem->currentIndex() == 1 ? OrdemRanking::Quantidade : OrdemRanking::Valor;
}

int CamposRanking::posicoes() const
{
    return Qtde->text().trimmed().toInt();
}

QString CamposRanking::periodo() const
{
    return CampoPeriodo{dtInicio, dtFim}.texto();
}

} // namespace nvx::cash
