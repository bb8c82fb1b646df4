/*
 * Lays out the rows of the label buffer as text lines and sends them to a dot-matrix printer as
 * one raw job. LinhasMatriciais takes a copy of the buffer through etiquetas and gives every line
 * an absolute row on the form, by model. ImprimeMatricial passes those lines, with the bytes of
 * PassoMatricial, to ImprimeLinhas, which alone talks to the printer. The whole layout is
 * therefore ready before the printer is opened.
 */
#include "shipping/etiquetasmatriciais.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "shipping/labels/trawprint.h"
#include "shipping/maladirexped.h"

namespace nvx::shipping {

namespace {

// One buffer row as text. etiquetas fills it by position, so the order of these fields must stay
// the order of the values there.
struct Etiqueta {
    QString nome, endereco, bairro, cepCidade, caixa, nf, peso, assin;
};

QString campo(db::DataSet& m, const char* nome)
{
    return SemControle(m[QString::fromLatin1(nome)].asString());
}

// Walks the buffer from its first row and leaves it on the first row again, so the caller's own
// position is lost. An empty buffer gives an empty list.
QList<Etiqueta> etiquetas(db::DataSet& m)
{
    QList<Etiqueta> r;
    for (m.first(); !m.eof(); m.next())
        r << Etiqueta{campo(m, "NOME"), campo(m, "ENDERECO"), campo(m, "BAIRRO"),
                      campo(m, "CEP") + QStringLiteral("  ") + campo(m, "CIDADE").trimmed() + QStringLiteral("  ")
                          + campo(m, "ESTADO") + QStringLiteral("  ") + campo(m, "PAIS").trimmed(),
                      campo(m, "CAIXA"), campo(m, "NF"), campo(m, "PESO"), campo(m, "ASSIN")};
    m.first();
    return r;
}

// The left label's line padded to the right label's column, then the right one's.
QString par(const QString& esquerda, const QString* direita)
{
    // The left text is padded or cut to exactly 54 characters, so the right one starts at the same
    // column on each line: "   DESTINATARIO:" has 16 characters and gets 38 blanks. Without a
    // right label the left text is neither padded nor cut.
    return direita ? esquerda.leftJustified(54, QLatin1Char(' '), true) + *direita : esquerda;
}

} // namespace

QByteArray PassoMatricial(int modelo)
{
    // Any model but kMatricialGrande gets ESC M, even one for which LinhasMatriciais has no lines.
    return modelo == kMatricialGrande ? QByteArray(1, '\x0e') : QByteArray("\x1bM");
}

QList<LinhaMatricial> LinhasMatriciais(db::DataSet& malaDir, int modelo)
{
    const QList<Etiqueta> et = etiquetas(malaDir);
    QList<LinhaMatricial> r;
    const QString dest = QStringLiteral("DESTINATARIO: ");
    if (modelo == kMatricial1Coluna) {
        for (int k = 0; k < et.size(); ++k) {
            const Etiqueta& e = et[k];
            // Label k owns rows 12k + 1 to 12k + 12: the second label (k = 1) starts at row 13.
            // Row 6 gets no line and stays as a gap.
            const int b = 12 * k;
            r << LinhaMatricial{b + 1, QStringLiteral("  ") + dest} << LinhaMatricial{b + 2, QStringLiteral("  ") + e.nome}
              << LinhaMatricial{b + 3, QStringLiteral("  ") + e.endereco}
              << LinhaMatricial{b + 4, QStringLiteral("  ") + e.bairro}
              << LinhaMatricial{b + 5, QStringLiteral("  ") + e.cepCidade};
            const QString nf = e.nf.isEmpty() ? QString() : QStringLiteral("   Nota Fiscal: ") + e.nf;
            r << LinhaMatricial{b + 7, QStringLiteral("  ") + e.caixa + nf + QStringLiteral("   Peso  : ") + e.peso}
              << LinhaMatricial{b + 8, QStringLiteral("  Transp: ") + e.assin};
            // Blank lines fill the label up to its twelfth row, so the run also ends at the foot
            // of the last label.
            for (int l = 9; l <= 12; ++l)
                r << LinhaMatricial{b + l, QStringLiteral(" ")};
        }
    } else if (modelo == kMatricial2Colunas) {
        for (int p = 0; 2 * p < et.size(); ++p) {
            const Etiqueta& e = et[2 * p];
            // Null when an odd count leaves the last pair without a right label: five labels give
            // three pairs, the third with only the left one. The pointer stays valid because `et`
            // is not changed while it is in use.
            const Etiqueta* d = 2 * p + 1 < et.size() ? &et[2 * p + 1] : nullptr;
            const int b = 6 * p;
            const QString destD = QStringLiteral("DESTINATARIO:");
            // Fifty characters after the three-blank margin make 53, which leaves at least one
            // blank before the right label at 54. The postal line is not cut here; par cuts it
            // when there is a right label.
            const QString nomeD = d ? d->nome.left(50) : QString();
            const QString endD = d ? d->endereco.left(50) : QString();
            const QString bairroD = d ? d->bairro.left(50) : QString();
            const QString cepD = d ? d->cepCidade : QString();
            r << LinhaMatricial{b + 1, par(QStringLiteral("   DESTINATARIO:"), d ? &destD : nullptr)}
              << LinhaMatricial{b + 2, par(QStringLiteral("   ") + e.nome.left(50), d ? &nomeD : nullptr)}
              << LinhaMatricial{b + 3, par(QStringLiteral("   ") + e.endereco.left(50), d ? &endD : nullptr)}
              << LinhaMatricial{b + 4, par(QStringLiteral("   ") + e.bairro.left(50), d ? &bairroD : nullptr)}
              << LinhaMatricial{b + 5, par(QStringLiteral("   ") + e.cepCidade, d ? &cepD : nullptr)};
        }
    } else if (modelo == kMatricialGrande) {
        for (int k = 0; k < et.size(); ++k) {
            const Etiqueta& e = et[k];
            // Five lines in a pitch of eight rows; the last three rows of each label are left
            // without an entry.
            const int b = 8 * k;
            r << LinhaMatricial{b + 1, QStringLiteral("  ") + dest}
              << LinhaMatricial{b + 2, QStringLiteral("  ") + e.nome.left(50)}
              << LinhaMatricial{b + 3, QStringLiteral("  ") + e.endereco.left(50)}
              << LinhaMatricial{b + 4, QStringLiteral("  ") + e.bairro.left(50)}
              << LinhaMatricial{b + 5, QStringLiteral("  ") + e.cepCidade};
        }
    }
    return r;
}

bool ImprimeMatricial(db::DataSet& malaDir, int modelo, const QString& impressora)
{
    return ImprimeLinhas(impressora, QString::fromLatin1(PassoMatricial(modelo)), LinhasMatriciais(malaDir, modelo));
}

bool ImprimeLinhas(const QString& impressora, const QString& passo, const QList<LinhaMatricial>& linhas, int coluna)
{
    labels::TRawPrint raw;
    raw.PrinterName = impressora;
    raw.Document = QStringLiteral("Etiquetas NVBOOKS");
    if (!raw.Open())
        return false;
    raw.setMatrixPrinter(true);
    raw.InitPrinter();
    // The pitch goes after InitPrinter because the reset would undo a pitch set before it, and
    // ahead of the first line so that it holds for the whole job.
    raw.Write(passo);
    for (const LinhaMatricial& l : linhas)
        raw.Print(l.linha, coluna, l.texto);
    return raw.Close();
}

} // namespace nvx::shipping
