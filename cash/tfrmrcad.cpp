/*
 * Copies registry rows into an in-memory dataset and prints them as a plain three-column list with
 * a row count at the end.
 */
#include "cash/tfrmrcad.h"
#include "cash/relatoriolista.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRCad::TFrmRCad(const std::vector<LinhaCadastro>& linhas, const QString& coluna3, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCad"));
    setWindowTitle(QStringLiteral("Cadastros"));
    for (const char* c : {"CODIGO", "NOME", "COL3"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaCadastro& l : linhas)
        linhas_.appendRecord({l.codigo, l.nome, l.coluna3});
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &Titulo, &Subtitulo);
    db::DataSet* ds = &linhas_;
    // Kept in a local so that the heading pointer stays valid during the ColunasLista call; a
    // temporary would be gone before it.
    const QByteArray titulo3 = coluna3.toUtf8();
    // The third column is right-aligned as a figure unless its heading is exactly "Telefone".
    ColunasLista(*this, *DetailBand1,
                 {{"Código", 0, 80, TextoDoCampo(ds, "CODIGO")},
                  {"Nome", 84, 420, TextoDoCampo(ds, "NOME")},
                  {titulo3.constData(), 510, 120, TextoDoCampo(ds, "COL3"), coluna3 != QLatin1String("Telefone")}});
    QRBand1->addLabel(QStringLiteral("LblQtde"), {0, 3, 130, 18}, QStringLiteral("Qtde de Registros:  ")).font.setBold(true);
    // A fixed text taken at construction, 0 for an empty list.
    QRBand1->addLabel(QStringLiteral("Qtde"), {132, 3, 80, 18}, QString::number(linhas.size())).font.setBold(true);
}

} // namespace nvx::cash
