/*
 * Writes the price list to an .xlsx file in one pass over the dataset. The tables at the top drive
 * the columns, and the writing happens in a callback handed to the workbook writer. That callback
 * notes each step in the result's etapa, so that a failure can be reported with the step it
 * reached, and the writer's answer then sets ok and gravando. Rows must arrive sorted by the group
 * field, because a group row is written at each change of its value.
 */
#include "stock/listas/planilhalpest.h"
#include "core/bib/bib_saidalinhas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sheet/escritorxlsx.h"

#include <QVariantList>
#include <array>

namespace nvx::stock {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

const char* const kTitulosLpEst[] = {"Código", "ISBN/EAN", "Editora", "Autor", "Título", "Edição", "Disp", "Dep", "Preço"};
// The titles and the cell table are matched by index, so a new column needs an entry at the same
// position in both and a higher count here.
constexpr int kColunasLpEst = 9;

// `texto` picks only the style of the cell and `numero` only the conversion of the value. With
// both false, the trimmed text goes out in the normal style.
struct CelulaLpEst {
    const char* campo;
    bool texto;
    bool numero;
};
const CelulaLpEst kCelulasLpEst[kColunasLpEst] = {
    {"nbook", false, false}, {"isbn1", true, false}, {"shortn", false, false}, {"author", false, false},
    {"title", false, false}, {"edition", true, false}, {"disp", false, true}, {"dp", false, true},
    {"sellpr", false, true}};

// A product cell: empty when null, a number, or the text trimmed; the field's value
// read once.
QVariant valorCelula(const db::Field& f, const CelulaLpEst& c)
{
    const QVariant v = f.value();
    if (db::Field::isBlank(v))
        return {};
    if (c.numero)
        return db::Field::toDouble(v);
    return db::Field::toString(v, f.type()).trimmed();
}

} // namespace

ResultadoPlanilhaLpEst GravaPlanilhaLpEst(db::DataSet& d, const QString& campoGrupo, const QString& titulo,
                                          const QString& caminho, const std::function<void(int)>& progresso)
{
    ResultadoPlanilhaLpEst r;
    r.etapa = QStringLiteral("Criando objeto Excel");
    // The fields found once; the columns sized to their longest text at the end.
    std::array<const db::Field*, kColunasLpEst> campos{};
    // The pointers refer to the dataset's own fields and follow its current row, which spares a
    // search by name for every cell. The dataset must keep its fields until the writing ends.
    for (int c = 0; c < kColunasLpEst; ++c)
        campos[size_t(c)] = &d[QString::fromLatin1(kCelulasLpEst[c].campo)];
    const db::Field& grupoCampo = d[campoGrupo];
    const auto g = sheet::EscritorXlsx::gravaCompleta(caminho, [&](sheet::EscritorXlsx& p) {
        Bib::CelulasMedidas celulas(p, kColunasLpEst);
        r.etapa = QStringLiteral("colocando os titulos nas colunas");
        celulas.escreve(0, 1, titulo, Estilo::Negrito);
        for (int c = 0; c < kColunasLpEst; ++c)
            celulas.escreve(2, c, QString::fromUtf8(kTitulosLpEst[c]), Estilo::Negrito);
        // Rows count from 0: the title is on 0, the headers on 2, and the first group lands on 3,
        // the sheet's fourth row.
        int linha = 3, n = 0;
        QString grupo;
        bool primeiro = true;
        for (d.first(); !d.eof(); d.next()) {
            const QString deste = grupoCampo.asString().trimmed();
            // Without `primeiro`, a list whose first group is blank would get no group row, as the
            // blank name equals the initial value of `grupo`.
            if (primeiro || deste != grupo) {
                r.etapa = QStringLiteral("Registro %1 adicionado grupo %2").arg(linha + 1).arg(deste);
                celulas.escreve(linha++, 0, deste, Estilo::Negrito);
                grupo = deste;
                primeiro = false;
            }
            for (int c = 0; c < kColunasLpEst; ++c) {
                const CelulaLpEst& cel = kCelulasLpEst[c];
                const QVariant v = valorCelula(*campos[size_t(c)], cel);
                celulas.escreve(linha, c, v, cel.texto ? Estilo::Texto : Estilo::Normal);
                // An empty number takes the width of a 0.
                if (cel.numero && v.isNull())
                    celulas.mede(c, Bib::LarguraNumero(0));
            }
            ++linha;
            // `n` counts products only, so the number reported does not include the group rows.
            if (progresso)
                progresso(++n);
        }
        r.etapa = QStringLiteral("Definindo width da planilha");
        celulas.aplicaLarguras();
        r.etapa = QStringLiteral("Gravando arquivo");
        return true;
    });
    r.ok = g == sheet::EscritorXlsx::Gravacao::Gravado;
    // When the writer answers neither of these two outcomes, both flags stay false and etapa keeps
    // the last step the callback set.
    r.gravando = g == sheet::EscritorXlsx::Gravacao::GravacaoFalhou;
    if (r.gravando)
        r.etapa = QStringLiteral("Gravando arquivo");
    return r;
}

} // namespace nvx::stock
