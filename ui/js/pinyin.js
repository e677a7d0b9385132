/* Pinyin of Chinese text for the panel's search, over the generated `pinyinTable`.
 * pinyinDict.getFirstLetter(text, polyphone) and pinyinDict.getPinyin(text, splitter, withTone,
 * polyphone): with polyphone, an array of every combination of the readings of the text's
 * characters; without it, one text from the first readings. First letters are upper case, full
 * readings lower case and toneless (the table holds no tones, so withTone is not offered).
 * Characters without a reading stay as they are. pinyinDict.readingsOf(code) gives one character's
 * full readings and first letters. */
var pinyinDict = (function (table) {
    // A text with many polyphonic characters has exponentially many combinations: past 256
    // forms, further characters add only their first reading, so a long name cannot stall typing.
    var MAX_FORMS = 256;
    var cache = [];

    function digitsValue(text, at, width) {
        var n = 0;
        for (var i = 0; i < width; i++) {
            n = n * 64 + table.digits.indexOf(text.charAt(at + i));
        }
        return n;
    }

    function buildMore() {
        var more = {};
        var records = table.more ? table.more.split(',') : [];
        for (var r = 0; r < records.length; r++) {
            var rec = records[r];
            var list = [];
            for (var i = 3; i < rec.length; i += 2) {
                list.push(table.syllables[digitsValue(rec, i, 2)]);
            }
            more[digitsValue(rec, 0, 3)] = list;
        }
        return more;
    }
    var moreReadings = buildMore();

    // Every reading of one character, full and as first letters, or null when it has none.
    function readings(code) {
        if (code < table.base || code > table.last) {
            return null;
        }
        var offset = code - table.base;
        var hit = cache[offset];
        if (hit !== undefined) {
            return hit;
        }
        hit = null;
        var firstIndex = digitsValue(table.first, offset * 2, 2);
        if (firstIndex > 0) {
            var full = [table.syllables[firstIndex]].concat(moreReadings[offset] || []);
            var letters = [];
            for (var i = 0; i < full.length; i++) {
                var letter = full[i].charAt(0).toUpperCase();
                if (letters.indexOf(letter) < 0) {
                    letters.push(letter);
                }
            }
            hit = { full: full, letters: letters };
        }
        cache[offset] = hit;
        return hit;
    }

    function forms(text, kind, splitter, polyphone) {
        text = String(text);
        // `single` is the one form while no character had a choice; `out` the forms after that.
        var single = '';
        var out = null;
        for (var i = 0; i < text.length; i++) {
            var r = readings(text.charCodeAt(i));
            var choices = r ? r[kind] : null;
            var piece = (i > 0 ? splitter : '') + (choices ? choices[0] : text.charAt(i));
            var o;
            if (!polyphone || !choices || choices.length === 1 || (out ? out.length : 1) * choices.length > MAX_FORMS) {
                if (out) {
                    for (o = 0; o < out.length; o++) {
                        out[o] += piece;
                    }
                } else {
                    single += piece;
                }
                continue;
            }
            var joint = i > 0 ? splitter : '';
            var from = out || [single];
            out = [];
            for (o = 0; o < from.length; o++) {
                for (var c = 0; c < choices.length; c++) {
                    var form = from[o] + joint + choices[c];
                    if (out.indexOf(form) < 0) {
                        out.push(form);
                    }
                }
            }
        }
        if (!polyphone) {
            return out ? out[0] : single;
        }
        return out || [single];
    }

    return {
        // The readings of one character code: { full: [...], letters: [...] }, or null.
        readingsOf: readings,
        getFirstLetter: function (text, polyphone) {
            return forms(text, 'letters', '', polyphone);
        },
        getPinyin: function (text, splitter, withTone, polyphone) {
            return forms(text, 'full', splitter || '', polyphone);
        }
    };
})(pinyinTable);
