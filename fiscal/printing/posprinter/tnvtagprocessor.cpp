/*
 * Decodes tagged text from left to right, replacing tags with what the handlers return and copying
 * the text between them. Block content is decoded recursively before its own handler sees it, so
 * inner commands are already in place. A depth counter tells the outer call from the nested ones.
 */
#include "fiscal/printing/posprinter/tnvtagprocessor.h"

namespace nvx::posprinter {

namespace {

// The next tag from `p`: the last "<" before the first ">" that follows a "<".
bool achaTag(const QByteArray& texto, qsizetype p, qsizetype& inicio, qsizetype& fim)
{
    const qsizetype abre = texto.indexOf('<', p);
    if (abre < 0)
        return false;
    const qsizetype fecha = texto.indexOf('>', abre + 1);
    if (fecha < 0)
        return false;
    // Steps to the nearest "<", so a stray one earlier in the text stays plain text.
    inicio = texto.lastIndexOf('<', fecha);
    fim = fecha + 1;
    return true;
}

// Lowers the depth on scope exit, even when a handler throws; otherwise later calls would look
// nested and report no parts.
struct Profundidade {
    explicit Profundidade(int& n) : n_(n) { ++n_; }
    ~Profundidade() { --n_; }
    int& n_;
};

} // namespace

void TNvTagProcessor::AddTags(const QList<QByteArray>& tags, const QStringList& ajudas, bool tagEhBloco)
{
    for (qsizetype i = 0; i < tags.size(); ++i) {
        TNvTag& t = tags_.New();
        t.setNome(tags[i]);
        t.Ajuda = i < ajudas.size() ? ajudas[i] : QString();
        t.EhBloco = tagEhBloco;
    }
}

QByteArray TNvTagProcessor::DecodificarTagsFormatacao(const QByteArray& texto)
{
    if (!TraduzirTags)
        return texto;
    Profundidade guarda(profundidade_);
    const QByteArray minusculo = texto.toLower();
    QByteArray resultado;
    auto emite = [&](const QByteArray& parte) {
        if (parte.isEmpty())
            return;
        resultado += parte;
        // Nested output returns inside the outer block's part, so reporting it here too would
        // deliver it twice.
        if (profundidade_ == 1 && OnAdicionarBlocoResposta)
            OnAdicionarBlocoResposta(parte);
    };

    qsizetype p = 0, inicio = 0, fim = 0;
    while (achaTag(texto, p, inicio, fim)) {
        emite(texto.mid(p, inicio - p));
        const QByteArray nome = minusculo.mid(inicio, fim - inicio);
        const TNvTag* tag = tags_.AcharTag(nome);
        if (!tag) {
            emite(nome);
            p = fim;
        } else if (tag->EhBloco) {
            const QByteArray fimTag = "</" + nome.mid(1);
            // The first matching close after the opening tag ends the block, so a block cannot
            // contain another of the same name.
            const qsizetype f = minusculo.indexOf(fimTag, fim);
            if (f >= 0) {
                emite(TraduzirTagBloco(nome, texto.mid(fim, f - fim)));
                p = f + fimTag.size();
            } else {
                // Without a closing tag the opening one is dropped and decoding resumes right
                // after it.
                p = fim;
            }
        } else {
            emite(TraduzirTag(nome));
            p = fim;
        }
    }
    emite(texto.mid(p));
    return resultado;
}

QByteArray TNvTagProcessor::TraduzirTag(const QByteArray& tag)
{
    if (IgnorarTags || !OnTraduzirTag)
        return {};
    return OnTraduzirTag(tag);
}

QByteArray TNvTagProcessor::TraduzirTagBloco(const QByteArray& tag, const QByteArray& conteudoBloco)
{
    QByteArray resultado = conteudoBloco;
    // The content returns undecoded, so tags inside it remain as text.
    if (IgnorarTags || tag == "<ignorar_tags>")
        return resultado;
    resultado = DecodificarTagsFormatacao(conteudoBloco);
    if (OnTraduzirTagBloco)
        resultado = OnTraduzirTagBloco(tag, resultado);
    return resultado;
}

} // namespace nvx::posprinter
