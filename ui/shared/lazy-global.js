/* The end of lib.js: libraries that a start may not need are the bodies of functions there
 * (lessLibrary, pinyinLibrary), which the engine only scans, and their globals are made the
 * first time a page reads them. */

// Makes the global `name` hold what run() returns, the first time it is read; set before that,
// it holds what it was set to and run() never runs. While run() runs the global holds nothing,
// as it would before a library of its own had loaded.
function lazyGlobal(name, run) {
    function hold(value) {
        Object.defineProperty(window, name, { value: value, writable: true, enumerable: true, configurable: true });
    }
    Object.defineProperty(window, name, {
        enumerable: true,
        configurable: true,
        get: function () {
            hold(undefined);
            hold(run.call(window));
            return window[name];
        },
        set: hold
    });
}

lazyGlobal('less', lessLibrary);

// The table and the dictionary come from one run, whichever is read first.
(function () {
    var dictionary = null;
    function made() {
        dictionary = dictionary || pinyinLibrary();
        return dictionary;
    }
    lazyGlobal('pinyinTable', function () {
        return made().pinyinTable;
    });
    lazyGlobal('pinyinDict', function () {
        return made().pinyinDict;
    });
})();
