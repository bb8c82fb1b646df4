// The viewer's spreadsheet: the operation's heading and its items in a workbook.
#include "invoicing/consulta/tfrmvisped.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <array>

namespace nvx::invoicing {

namespace {

using Estilo = sheet::EscritorXlsx::Estilo;

// Reads a label's number back from its Brazilian format. The thousands dots must go before the
// comma becomes the decimal point, or the new point would be removed too: "1.234,50" becomes
// "1234.50" and returns 1234. The fraction is cut off, and text that is no number gives 0.
int inteiroDoRotulo(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    return int(t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}

} // namespace

// Takes the heading and totals from the viewer's labels and fields and the items from AuxPed, so
// the caller must have filled them first. The cells are written inside the callback, which also
// measures the columns as it goes.
bool TFrmVisPed::GravaPlanilha(const QString& arquivo)
{
    db::DataSet& it = core::DM->AuxPed;
    // Widths in characters of columns A to G: at least 12, growing to the longest text plus 2, so
    // a title of 30 characters gives 32.
    std::array<int, 7> larguras{};
    larguras.fill(12);
    auto mede = [&](int coluna, const QString& texto) {
        larguras[std::size_t(coluna)] = std::max(larguras[std::size_t(coluna)], int(texto.size()) + 2);
    };
    // The workbook replaces the chosen file only once it is complete: a failure leaves
    // neither a half file nor a damaged earlier one.
    const bool ok = sheet::GravaPlanilha(arquivo, [&](sheet::EscritorXlsx& x) {
        // Rows and columns count from 1 here, as in the sheet, and from 0 in the writer: (7, 1) is
        // A7, written as (6, 0). Numbers are measured by their plain text, not as the cell's style
        // shows them.
        auto escreve = [&](int linha, int coluna, const QVariant& v, Estilo e) {
            x.escreve(linha - 1, coluna - 1, v, e);
            if (coluna <= 7)
                mede(coluna - 1, v.toString());
        };
        // The heading rows, bold over A1:G7; column B is a text column.
        auto cabecalho = [&](int linha, int coluna, const QString& texto) {
            escreve(linha, coluna, texto, coluna == 2 ? Estilo::NegritoTexto : Estilo::Negrito);
        };
        cabecalho(1, 2, lblOP->text() + QLatin1Char(':'));
        cabecalho(1, 3, LblNPed->text() + QStringLiteral("    Data: ") + lblData->text());
        cabecalho(2, 2, QStringLiteral("Nome:"));
        cabecalho(2, 3, LblCliente->text());
        cabecalho(3, 2, u8("Endereço:"));
        cabecalho(3, 3, LblEndereco->text());
        cabecalho(4, 2, QStringLiteral("Contato:"));
        cabecalho(4, 3, LblContato->text());
        cabecalho(5, 2, QStringLiteral("Entrega:"));
        cabecalho(5, 3, LblEntrega->text());
        const char* const titulos[] = {"CÓDIGO", "ISBN", "DESCRIÇÃO", "QTDE", "PREÇO", "DESC%", "VALOR"};
        for (int c = 0; c < 7; ++c)
            cabecalho(7, c + 1, u8(titulos[c]));
        // After the loop `linha` is the total row: three items fill rows 8 to 10 and the total
        // goes to 11. With no items, or a closed buffer, it goes to row 8.
        int linha = 8;
        if (it.active()) {
            for (it.first(); !it.eof(); it.next(), ++linha) {
                escreve(linha, 1, it[QStringLiteral("NBOOK")].asString().trimmed(), Estilo::Texto);
                escreve(linha, 2, it[QStringLiteral("ISBN")].asString().trimmed(), Estilo::Texto);
                escreve(linha, 3, it[QStringLiteral("TITULO")].asString().trimmed(), Estilo::Texto);
                escreve(linha, 4, it[QStringLiteral("QTDE")].asInteger(), Estilo::Normal);
                escreve(linha, 5, it[QStringLiteral("PRLISTA")].asFloat(), Estilo::Decimal2);
                escreve(linha, 6, it[QStringLiteral("DESCONTO")].asFloat(), Estilo::Decimal2);
                escreve(linha, 7, it[QStringLiteral("VALOR")].asFloat(), Estilo::Decimal2);
            }
        }
        escreve(linha, 1, QStringLiteral("Total"), Estilo::Negrito);
        // The totals are those the caller supplied, not sums of the rows above, so the document
        // total can differ from the sum of the VALOR column.
        escreve(linha, 4, inteiroDoRotulo(TQtde->text()), Estilo::Negrito);
        escreve(linha, 7, TotalNF, Estilo::NegritoDecimal2);
        // Comes last because the widths are final only once the cells have been measured. Here `c`
        // counts from 0: 1 is the text column B, and 4 to 6 are the price, discount and value.
        for (int c = 0; c < 7; ++c)
            x.formatoColuna(c, larguras[std::size_t(c)],
                            c == 1 ? Estilo::Texto : c >= 4 ? Estilo::Decimal2 : Estilo::Normal);
        return true;
    }, false);
    // The loop left the shared buffer past its last row; it goes back to the first one, also after
    // a failed write.
    if (it.active())
        it.first();
    return ok;
}

void TFrmVisPed::BtnPlanilhaClick()
{
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Planilha"), QString(), QStringLiteral("Planilha Excel (*.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // Only a name without a suffix is completed: "itens" becomes "itens.xlsx", while "itens.xls"
    // stays as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".xlsx");
    bool ok;
    {
        // The inner block ends this object's life before either message is shown.
        core::Ampulheta ampulheta;
        ok = GravaPlanilha(arquivo);
    }
    if (!ok) {
        ui::ui().message(QStringLiteral("Erro"), u8("Não foi possível gravar o arquivo."), ui::Icon::Error);
        return;
    }
    ui::ui().message(u8("Informação"), QStringLiteral("Arquivo gerado com sucesso."), ui::Icon::Information);
}

} // namespace nvx::invoicing
