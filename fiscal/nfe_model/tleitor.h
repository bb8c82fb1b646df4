#pragma once
#include "fiscal/nfe_model/tgerador.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <array>
#include <memory>

// The text-search XML reader under the fiscal readers: groups are cut out of
// one document text by their tags, fields and attributes are read from the
// current group; absent groups and fields read empty. Groups are views into
// the document text, never copies, so they are valid while the reader holds
// that text.
namespace nvx::nfe {

class TLeitor {
public:
    TLeitor();

    // The document being read. Assigning a new text forgets the groups cut
    // from the previous one.
    QString Arquivo() const { return FArquivo.toString(); }
    QStringView ArquivoVista() const { return FArquivo; }
    void SetArquivo(const QString& texto);
    // Narrows the document to a part of a text that outlives the reads (the
    // item walk of the NF-e reader); the groups cut so far stay valid.
    void SetArquivoVista(QStringView parte) { FArquivo = parte; }

    // The group that rCampo, rCampoCNPJCPF and rAtributo search.
    QString Grupo() const { return FGrupo.toString(); }
    QStringView GrupoVista() const { return FGrupo; }
    void SetGrupo(const QString& texto);
    // A part of the text the reader holds (the whole document, for instance).
    void SetGrupoVista(QStringView parte) { FGrupo = parte; }

    // Reads the file (LerArquivoXML); every line is stored followed by CR LF.
    bool CarregarArquivo(const QString& CaminhoArquivo);

    // The item-th group from its opening tag of TagInicio to the closing tag
    // of TagFim (TagInicio when empty), searched in the group last cut at
    // level nivel - 1; empty when absent. Sets Grupo and the level's entry.
    QStringView rExtrai(int nivel, QStringView TagInicio, QStringView TagFim = {}, int item = 1);
    // The field's content in Grupo (tag found in any letter case) converted
    // by its kind: a QString for tcStr and tcEsp, an int for tcInt, a double
    // for the decimals and for the dates and times (days since 1899-12-30);
    // the int 0 for empty content. A malformed date or time raises
    // EConvertError naming the tag.
    QVariant rCampo(TdfTipoCampo Tipo, QStringView TAG) const;
    QVariant rCampo(TdfTipoCampo Tipo, QLatin1StringView TAG) const;
    // CNPJ, or CPF when CNPJ is empty.
    QString rCampoCNPJCPF() const;
    // The value of the attribute in Grupo (searched from the text Tag on,
    // when Tag is given and found), un-escaped; empty when absent.
    QString rAtributo(const QString& Atributo, const QString& Tag = QString()) const;

    // 1-based position of the last occurrence of SubStr in S; 0 when none.
    static int PosLast(QStringView SubStr, QStringView S);

    ~TLeitor();

private:
    struct Indice;
    // 0-based position in S of the first "<nome" (or "</nome") followed by
    // the terminator; -1 when none. Inside the document text the tag index,
    // built once per text, answers.
    qsizetype Buscar(QStringView S, bool fechamento, QStringView nome, char16_t terminador) const;
    // The first opening and closing tags of the field K in G, in any letter case.
    void TagsDoCampo(QStringView G, QStringView K, qsizetype& abre, qsizetype& fecha) const;
    // The tag index of the document text, when S lies in it.
    const Indice* IndicePara(QStringView S) const;

    mutable std::unique_ptr<Indice> FIndice;
    QString FTexto; // the text that FArquivo, FGrupo and FNivel point into
    QString FGrupoProprio;
    QStringView FArquivo;
    QStringView FGrupo;
    std::array<QStringView, 11> FNivel{};
};

// The characters of an XML file's bytes: a leading byte-order mark picks
// UTF-8 or UTF-16 (LE or BE); without one, valid UTF-8 is read as UTF-8 and
// anything else as Windows-1252.
QString DecodificarBytesXML(const QByteArray& bytes);
// The characters of the file, decoded so; a missing or unreadable file raises
// EArquivoError naming it.
QString LerArquivoXML(const QString& CaminhoArquivo);

// The text's decimal number with a point or a comma as separator (all but
// the last separator dropped); 0 and `ok` false when unreadable.
double LerDecimalXML(QStringView texto, bool* ok = nullptr);

} // namespace nvx::nfe
